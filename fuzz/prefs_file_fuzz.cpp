// The preference file decoder: any bytes either decode or are refused with a byte offset, and what
// decodes encodes back to the very same bytes (the format has one encoding per set of values).
#include <cstdlib>

#include "engine/prefs/prefs_file.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  engine::prefs_file::DecodeResult decoded = engine::prefs_file::Decode(bytes);
  if (!decoded.ok) {
    if (decoded.error.rfind("byte ", 0) != 0) std::abort();  // every refusal names its place
    return 0;
  }
  if (engine::prefs_file::Encode(decoded.values) != bytes) std::abort();
  return 0;
}

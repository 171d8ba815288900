// Every fuzz target defines the libFuzzer entry point below. The same source builds two ways: with
// clang's -fsanitize=fuzzer into a fuzzer (fuzz/run), and with the normal compiler and replay_main.cpp
// into a program the test suite runs over the kept corpus and every reproducer (fuzz/CMakeLists.txt).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A file of this process under the temporary directory, for readers that only take paths; the
// directory goes when the process exits.
std::string ScratchFile(const std::string& name);
void WriteScratch(const std::string& path, const std::string& bytes);

}  // namespace fuzz

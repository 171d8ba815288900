// The preference file's bytes: a fixed header (magic, format version, payload length, CRC32 of the
// payload) and the typed entries. Decoding checks every field and every bound, so a damaged or cut
// file is reported with the byte offset of the fault and never turns into values.
// docs/prefs-format.md is the reference for the layout.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using PrefValue = std::variant<int, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

namespace prefs_file {

inline constexpr char kMagic[8] = {'P', 'U', 'T', 'P', 'R', 'E', 'F', 'S'};
inline constexpr std::uint32_t kVersion = 1;
inline constexpr size_t kHeaderSize = 20;

// Type tags of the entries; the index of each alternative of PrefValue plus one.
inline constexpr std::uint8_t kTypeInt = 1;
inline constexpr std::uint8_t kTypeFloat = 2;
inline constexpr std::uint8_t kTypeText = 3;

std::uint32_t Crc32(std::string_view bytes);

std::string Encode(const PrefMap& values);

struct DecodeResult {
  bool ok = false;
  PrefMap values;
  std::string error;  // "byte 20: ..." when not ok
};
DecodeResult Decode(std::string_view bytes);

}  // namespace prefs_file
}  // namespace engine

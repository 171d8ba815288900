/*
 * Turns a map of preferences into one byte string and back. Encode builds the payload first,
 * because the header in front of it carries the payload's length and CRC32. Decode settles the
 * header, length and checksum before a Reader walks the entries, and the first failure ends it
 * with an error and no values. PutU32 and GetU32 shift bytes instead of copying memory, so numbers
 * are little-endian on every machine.
 */
#include "engine/prefs/prefs_file.h"

#include <array>
#include <bit>
#include <cstring>

namespace engine::prefs_file {
namespace {

// The reflected IEEE polynomial (the one zlib and PNG use), so the file can be checked with common tools.
std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    // Eight steps, one for each bit of the index. Entry 128 shifts right seven times to 1, and the
    // eighth step then gives 0xEDB88320 itself.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

void PutU32(std::string& out, std::uint32_t v) {
  // Lowest byte first: 0x0102 is written as 02 01 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t GetU32(std::string_view bytes, size_t at) {
  std::uint32_t v = 0;
  // Going through unsigned char keeps a byte of 0x80 or more from sign-extending over the higher
  // bits. Nothing is checked here, so the caller must know that four bytes follow `at`.
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return v;
}

// Reads the payload with a cursor that reports where it ran out.
class Reader {
 public:
  // `base` is the payload's offset in the file, so errors count from the file's start: position 4
  // with base 20 is byte 24.
  Reader(std::string_view payload, size_t base) : payload(payload), base(base) {}
  bool U8(std::uint8_t& v, const char* what) {
    if (!Need(1, what)) return false;
    v = static_cast<std::uint8_t>(payload[pos++]);
    return true;
  }
  bool U32(std::uint32_t& v, const char* what) {
    if (!Need(4, what)) return false;
    v = GetU32(payload, pos);
    pos += 4;
    return true;
  }
  bool Bytes(std::uint32_t n, std::string& out, const char* what) {
    if (!Need(n, what)) return false;
    out.assign(payload.substr(pos, n));
    pos += n;
    return true;
  }
  bool AtEnd() const { return pos == payload.size(); }
  size_t Offset() const { return base + pos; }
  const std::string& Error() const { return error; }
  void Fail(std::string message) { error = "byte " + std::to_string(Offset()) + ": " + std::move(message); }

 private:
  bool Need(size_t n, const char* what) {
    // `pos` never passes the end, so the subtraction can't wrap, while `pos + n` could with a huge
    // length from the file. A refused read leaves `pos` where it was, and the error names the
    // start of the field that didn't fit.
    if (payload.size() - pos >= n) return true;
    Fail(std::string("payload ends inside ") + what);
    return false;
  }
  std::string_view payload;
  size_t base;
  size_t pos = 0;
  std::string error;
};

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = MakeCrcTable();
  // Starting from all ones and inverting at the end makes empty input give 0.
  std::uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string Encode(const PrefMap& values) {
  std::string payload;
  PutU32(payload, static_cast<std::uint32_t>(values.size()));
  // The map iterates in key order, so equal maps give equal bytes whatever order the values were
  // set in. A single int under the key "a" takes 4 + 1 + 4 + 1 + 4 = 14 payload bytes, 34 with the
  // header.
  for (const auto& [key, value] : values) {
    // The tag follows the order of PrefValue's alternatives; reordering them would make existing
    // files read as the wrong types.
    payload.push_back(static_cast<char>(value.index() + 1));
    PutU32(payload, static_cast<std::uint32_t>(key.size()));
    payload += key;
    if (const int* i = std::get_if<int>(&value)) {
      PutU32(payload, static_cast<std::uint32_t>(*i));
    } else if (const float* f = std::get_if<float>(&value)) {
      PutU32(payload, std::bit_cast<std::uint32_t>(*f));
    } else {
      const std::string& text = std::get<std::string>(value);
      PutU32(payload, static_cast<std::uint32_t>(text.size()));
      payload += text;
    }
  }
  std::string out(kMagic, sizeof kMagic);
  PutU32(out, kVersion);
  PutU32(out, static_cast<std::uint32_t>(payload.size()));
  PutU32(out, Crc32(payload));
  out += payload;
  return out;
}

DecodeResult Decode(std::string_view bytes) {
  DecodeResult result;
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    result.values.clear();
    return result;
  };
  // Must come first: the reads at 8, 12 and 16 below have no bounds check of their own.
  if (bytes.size() < kHeaderSize)
    return fail("byte 0: file has " + std::to_string(bytes.size()) + " bytes, shorter than the " +
                std::to_string(kHeaderSize) + "-byte header");
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return fail("byte 0: not a preference file (wrong magic)");
  std::uint32_t version = GetU32(bytes, 8);
  if (version != kVersion)
    return fail("byte 8: unsupported format version " + std::to_string(version) + " (expected " +
                std::to_string(kVersion) + ")");
  std::uint32_t length = GetU32(bytes, 12);
  // Exact equality refuses a cut file and one with extra bytes alike.
  if (length != bytes.size() - kHeaderSize)
    return fail("byte 12: header gives a payload of " + std::to_string(length) + " bytes but " +
                std::to_string(bytes.size() - kHeaderSize) + " follow");
  std::string_view payload = bytes.substr(kHeaderSize);
  std::uint32_t crc = GetU32(bytes, 16);
  if (Crc32(payload) != crc) return fail("byte 16: CRC32 does not match the payload");

  Reader in(payload, kHeaderSize);
  std::uint32_t count = 0;
  if (!in.U32(count, "the entry count")) return fail(in.Error());
  // The count only bounds the loop and reserves nothing, so one that is too large ends at the
  // first entry that isn't there.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t type = 0;
    std::uint32_t keyLength = 0;
    std::string key;
    if (!in.U8(type, "an entry type") || !in.U32(keyLength, "a key length") || !in.Bytes(keyLength, key, "a key"))
      return fail(in.Error());
    PrefValue value;
    std::uint32_t raw = 0;
    if (type == kTypeInt) {
      if (!in.U32(raw, "an integer value")) return fail(in.Error());
      // Undoes the cast in Encode: 0xFFFFFFFF comes back as -1.
      value = static_cast<int>(raw);
    } else if (type == kTypeFloat) {
      if (!in.U32(raw, "a float value")) return fail(in.Error());
      value = std::bit_cast<float>(raw);
    } else if (type == kTypeText) {
      std::string text;
      if (!in.U32(raw, "a text length") || !in.Bytes(raw, text, "a text value")) return fail(in.Error());
      value = std::move(text);
    } else {
      in.Fail("unknown entry type " + std::to_string(type));
      return fail(in.Error());
    }
    // emplace keeps the first value of a repeated key and reports false, which rejects the whole
    // file.
    if (!result.values.emplace(std::move(key), std::move(value)).second) {
      in.Fail("key appears twice");
      return fail(in.Error());
    }
  }
  if (!in.AtEnd()) {
    in.Fail("bytes left after the last of " + std::to_string(count) + " entries");
    return fail(in.Error());
  }
  result.ok = true;
  return result;
}

}  // namespace engine::prefs_file

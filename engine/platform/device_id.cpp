/*
 * Makes, checks and keeps the random identifier of an install. A stored text that passes the check
 * is returned as it is; a new one is stored only when the file is missing or a damaged one has
 * been moved aside. Storing goes through a temporary file, a rename and a directory sync, so the
 * final name does not show a half-written identifier.
 */
#include "engine/platform/device_id.h"

#include <random>

#include "engine/core/log.h"

namespace engine {

std::string MakeRandomDeviceId() {
  std::random_device source;
  unsigned char bytes[16];
  // Four 32-bit words fill the 16 bytes, the lowest byte of each word first.
  for (int i = 0; i < 16; i += 4) {
    std::uint32_t word = source();
    for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4: random
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static const char* hex = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, where
    // IsValidDeviceId expects them.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(hex[bytes[i] >> 4]);
    text.push_back(hex[bytes[i] & 0x0F]);
  }
  return text;
}

bool IsValidDeviceId(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (c == '-')) return false;
    if (!dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDirectory, FileIo& io) {
  std::filesystem::path path = dataDirectory / kDeviceIdFileName;
  std::string error;
  bool missing = false;
  if (std::optional<std::string> text = io.ReadAll(path, error, missing)) {
    std::string_view id = *text;
    // The file is written with a line end after the identifier; one is taken off, and a file
    // without it is read too.
    if (!id.empty() && id.back() == '\n') id.remove_suffix(1);
    if (IsValidDeviceId(id)) return std::string(id);
    std::string moveError;
    if (auto aside = MoveAside(io, path, moveError)) {
      Log::Error("device id file '" + path.string() + "' is damaged (not an identifier); moved aside to '" +
                 aside->string() + "'");
    } else {
      Log::Error("device id file '" + path.string() + "' is damaged and could not be moved aside: " + moveError);
      return MakeRandomDeviceId();
    }
  } else if (!missing) {
    // Unreadable but present: making a new one would replace an identity we cannot see.
    Log::Error("device id: " + error + "; using an identifier for this run only");
    return MakeRandomDeviceId();
  }

  std::string id = MakeRandomDeviceId();
  std::filesystem::path temp = path;
  temp += ".tmp";
  // The chain stops at the first step that fails, so `error` holds that step's reason.
  if (io.CreateDirectories(dataDirectory, error) && io.WriteDurable(temp, id + "\n", error) &&
      io.Rename(temp, path, error) && io.SyncDirectory(dataDirectory, error)) {
    Log::Info("device id: made a new identifier in '" + path.string() + "'");
  } else {
    io.Remove(temp);
    Log::Error("device id: cannot keep the new identifier: " + error + "; it holds for this run only");
  }
  return id;
}

}  // namespace engine

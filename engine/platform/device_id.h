// The device identifier: a random identifier (UUID version 4 text, lower case) made the first time
// it is asked for and kept in the data directory's "device-id" file, so every later run on this
// install reads the same one. It is kept apart from the preference store so that a damaged store
// never changes the identity of the device.
#pragma once

#include <filesystem>
#include <string>

#include "engine/prefs/file_io.h"

namespace engine {

// Reads the identifier kept in `dataDirectory`, or makes and keeps a new one. A damaged file is
// moved aside and replaced; if the new one cannot be written, the identifier is still returned (it
// then holds for this run only) and the failure is logged.
std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDirectory, FileIo& io = DefaultFileIo());

std::string MakeRandomDeviceId();
bool IsValidDeviceId(std::string_view text);

inline constexpr const char* kDeviceIdFileName = "device-id";

}  // namespace engine

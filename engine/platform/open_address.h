// External addresses (store page, terms, privacy policy, links in texts) are opened only when they
// are plain http or https addresses made of visible ASCII characters. The address goes to the
// desktop's opener as one argument of a program started directly (SDL_OpenURL does this), never
// through a shell, so nothing in it can become a command.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kMaxExternalAddressLength = 8192;

// Why `address` may not be opened, or nullopt when it may. The reason never repeats the address
// (it may be long or hostile); at most it names the scheme.
std::optional<std::string> ExternalAddressRefusal(std::string_view address);

// Hands one checked address to the system; true when the system accepted it.
using AddressOpener = std::function<bool(const std::string& address)>;

// The desktop's (and phone's) opener through SDL_OpenURL.
bool SdlOpenAddress(const std::string& address);
// For headless runs and a platform nobody installed: writes the checked address to the log and
// starts nothing (a test run must never launch a browser). Counts as handed over.
bool LogOnlyOpenAddress(const std::string& address);

}  // namespace engine

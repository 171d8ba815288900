#include "engine/platform/open_address.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {
namespace {

bool IsSchemeChar(char c, bool first) {
  bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::optional<std::string> ExternalAddressRefusal(std::string_view address) {
  if (address.empty()) return "the address is empty";
  // The opener is a program started with the address as its argument; past the system's limit for one
  // argument it never starts, yet the start is reported as done. No real page needs this much.
  if (address.size() > kMaxExternalAddressLength)
    return "the address is longer than " + std::to_string(kMaxExternalAddressLength) + " characters";
  for (size_t i = 0; i < address.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(address[i]);
    std::string at = " at position " + std::to_string(i);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') return "white space" + at;
    if (c < 0x20 || c == 0x7F) return "a control character" + at;
    // Beyond ASCII there are more spaces and controls (no-break space, line separator, C1 codes);
    // addresses reach us percent-encoded, so anything non-ASCII is refused outright.
    if (c >= 0x80) return "a non-ASCII byte" + at;
  }
  size_t colon = address.find(':');
  size_t schemeLength = 0;
  while (schemeLength < address.size() && IsSchemeChar(address[schemeLength], schemeLength == 0)) ++schemeLength;
  if (colon == std::string_view::npos || colon != schemeLength || colon == 0 || colon > 32)
    return "no http or https scheme";
  std::string scheme = Lower(address.substr(0, colon));
  if (scheme != "http" && scheme != "https") return "scheme '" + scheme + "' is not http or https";
  std::string_view rest = address.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return "no '//' after the scheme";
  std::string_view authority = rest.substr(2);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  size_t at = authority.rfind('@');
  std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  if (host.empty() || host.front() == ':') return "no host";
  return std::nullopt;
}

bool SdlOpenAddress(const std::string& address) {
  if (SDL_OpenURL(address.c_str()) != 0) {
    Log::Warning(std::string("open address: the system opener failed: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool LogOnlyOpenAddress(const std::string& address) {
  Log::Info("open address: " + address + " (not opened: no desktop opener in this run)");
  return true;
}

}  // namespace engine

/*
 * Loads the build settings from JSON and checks the form of most of them, not just their presence.
 * Each check runs only while the reader is still Ok(), because a failed read returns an empty text
 * that would say nothing about the file. The first error ends up in `error`, and `out` is assigned
 * only when every read and check has passed.
 */
#include "outside/config/build_settings.h"

#include <cctype>

#include "outside/config/config_reader.h"

namespace outside {
namespace {

// An empty text is not a number, so "pub-/5" and "pub-5/" are both refused by IsAdUnit.
bool IsDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// "pub-<publisher number>/<unit number>"
bool IsAdUnit(const std::string& unit) {
  if (unit.rfind("pub-", 0) != 0) return false;
  const auto slash = unit.find('/');
  if (slash == std::string::npos) return false;
  // For "pub-12/34" the slash is at 6, so the parts are "12" (2 characters from 4) and "34". A
  // second slash would land in the last part and fail as a non-digit.
  return IsDigits(unit.substr(4, slash - 4)) && IsDigits(unit.substr(slash + 1));
}

bool IsWebAddress(const std::string& url) {
  const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!scheme) return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  return url.size() > url.find("//") + 2;
}

}  // namespace

bool IsMediationAppKey(const std::string& key) {
  if (key.size() != 9) return false;
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool LoadBuildSettings(const std::string& path, BuildSettings& out, std::string& error) {
  ConfigReader r;
  if (!r.Open(path)) {
    error = r.Error();
    return false;
  }
  BuildSettings s;
  s.mediationAppKey = r.Text("/mediationAppKey");
  // The reason gives the expected form and not the value read, which keeps the key out of the
  // error text.
  if (r.Ok() && !IsMediationAppKey(s.mediationAppKey))
    r.Fail("/mediationAppKey", "expected 9 lowercase hexadecimal characters");
  // ArraySize returns 0 after recording its own error, so Ok() is tested after it to tell that
  // case from a list of the wrong length.
  if (r.ArraySize("/appOpenAdUnits") != 3 && r.Ok()) r.Fail("/appOpenAdUnits", "expected a list of 3 ad units");
  for (int i = 0; i < 3 && r.Ok(); ++i) {
    const std::string at = "/appOpenAdUnits/" + std::to_string(i);
    s.appOpenAdUnits[i] = r.Text(at);
    if (r.Ok() && !IsAdUnit(s.appOpenAdUnits[i])) r.Fail(at, "expected an ad unit \"pub-<publisher number>/<unit number>\"");
  }
  s.attributionDevKey = r.Text("/attribution/devKey");
  if (r.Ok() && s.attributionDevKey.empty()) r.Fail("/attribution/devKey", "expected a non-empty text");
  s.attributionAppId = r.Text("/attribution/appId");
  if (r.Ok() && s.attributionAppId.empty()) r.Fail("/attribution/appId", "expected a non-empty text");
  s.attributionMediationNetwork = r.Text("/attribution/mediationNetwork");
  struct Link {
    const char* pointer;
    std::string* into;
  };
  for (Link link : {Link{"/links/termsOfService", &s.termsUrl}, Link{"/links/privacyPolicy", &s.privacyUrl},
                    Link{"/links/storePage", &s.storeUrl}}) {
    *link.into = r.Text(link.pointer);
    if (r.Ok() && !IsWebAddress(*link.into)) r.Fail(link.pointer, "expected an http or https address");
  }
  s.consentKey = r.Text("/consentKey");
  if (r.Ok() && s.consentKey.empty()) r.Fail("/consentKey", "expected a non-empty text");
  // Must be present but may be empty, as with the mediation network above.
  s.adPlatform = r.Text("/adPlatform");
  if (!r.Ok()) {
    error = r.Error();
    return false;
  }
  out = std::move(s);
  return true;
}

}  // namespace outside

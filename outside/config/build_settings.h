// The build settings: keys and identifiers of the outside services and the game's fixed addresses.
// They are data (assets/config/build.json), never code, so a build for another account changes a file.
// The secrets among them (the mediation app key, the attribution developer key) are handed to the
// services that need them and never written to the log or to any record file.
#pragma once

#include <array>
#include <string>

namespace outside {

struct BuildSettings {
  std::string mediationAppKey;               // 9 lowercase hexadecimal characters
  std::array<std::string, 3> appOpenAdUnits; // tiers 1 to 3: "pub-<publisher>/<unit>"
  std::string attributionDevKey;
  std::string attributionAppId;
  std::string attributionMediationNetwork;   // the attribution service's name for the mediation SDK
  std::string termsUrl;
  std::string privacyUrl;
  std::string storeUrl;
  std::string consentKey;                    // preference key of the advertising consent
  std::string adPlatform;                    // sent as "ad_platform" with every ad impression

  // The unit for an app-open tier: 2 and 3 pick the second and third, anything else the first.
  const std::string& AppOpenAdUnit(int tier) const {
    return tier == 2 ? appOpenAdUnits[1] : tier == 3 ? appOpenAdUnits[2] : appOpenAdUnits[0];
  }
};

// Reads `path`; returns false with "file:line:column: /path: reason" in `error`.
bool LoadBuildSettings(const std::string& path, BuildSettings& out, std::string& error);

// The mediation app key's form, checked at load and again by the mediation stand-in's initialisation.
bool IsMediationAppKey(const std::string& key);

}  // namespace outside

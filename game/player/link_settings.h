// The game's three external pages (terms of service, privacy policy, store page) are build settings,
// read from the "links" section of assets/config/build.json:
//   {"links": {"termsOfService": "https://…", "privacyPolicy": "https://…", "storePage": "https://…"}}
// Each must be an address the platform's opener accepts, so a wrong build file is caught at start-up
// with its place rather than by a link that silently does nothing.
#pragma once

#include <string>

namespace Services {

struct LinkSettings {
  std::string termsOfService;
  std::string privacyPolicy;
  std::string storePage;
};

// The build settings file inside the assets directory.
std::string BuildSettingsPath(const std::string& assetsDirectory);

// Reads `path`; false with "file:line:column: /links/…: reason" in `error`.
bool LoadLinkSettings(const std::string& path, LinkSettings& out, std::string& error);

}  // namespace Services

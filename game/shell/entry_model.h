// The boot scene's configuration: the attribution account and the game's three external pages. The
// values are build settings (assets/config/build.json), read when the boot scene is created, so a
// build for another account changes a file and no scene carries a key. The defaults only stand in
// for a run without build settings (a bare test world).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/scene/type_registry.h"

namespace Entry {

class EntryModel : public engine::Component {
 public:
  std::string attributionDevKey = "attribution-dev-key";
  std::string attributionAppIdAndroid = "attribution-app-id";
  std::string tosURL = "https://example.com/terms";
  std::string privacyURL = "https://example.com/privacy";
  std::string rateURL = "https://example.com/store";

  void OnCreate() override;

  static void Reflect(engine::TypeBuilder<EntryModel>&) {}
};

}  // namespace Entry

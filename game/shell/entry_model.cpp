/*
 * Overlays the build settings on the model's defaults when the component is created; without
 * outside services the defaults all stay.
 */
#include "game/shell/entry_model.h"

#include "engine/core/world.h"
#include "outside/services.h"

namespace Entry {

namespace {
// An empty setting counts as not given: with an empty termsUrl, tosURL keeps its default.
void Take(std::string& field, const std::string& setting) {
  if (!setting.empty()) field = setting;
}
}  // namespace

void EntryModel::OnCreate() {
  outside::Services* services = outside::Services::Find(GetWorld());
  if (!services) return;
  const outside::BuildSettings& build = services->Build();
  Take(attributionDevKey, build.attributionDevKey);
  Take(attributionAppIdAndroid, build.attributionAppId);
  Take(tosURL, build.termsUrl);
  Take(privacyURL, build.privacyUrl);
  Take(rateURL, build.storeUrl);
}

}  // namespace Entry

PUTAWAY_REGISTER_COMPONENT_AS(Entry::EntryModel, "EntryModel")

// The boot scene's view: the consent popup and the "Loading" text at the bottom, which steps through
// its four forms once a second from the scene's start, shown or not.
#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/label.h"

namespace Entry {

class EntryView : public engine::Component {
 public:
  const std::array<std::string, 4> loading{"Loading", "Loading .", "Loading ..", "Loading ..."};
  engine::Ref<engine::SceneObject> popup;
  engine::Ref<engine::Label> loadingText;
  // The popup's text; "{privacyURL}" in it becomes the privacy page's address (the link's id).
  engine::Ref<engine::Label> consentText;
  float time = 0;

  void PopupActive(bool active);
  void LoadingTextActive(bool active);
  void ShowPrivacyAddress(const std::string& address);
  bool IsPopupActive() const;
  bool IsLoadingTextActive() const;

  void OnCreate() override;
  void OnUpdate() override;

  static void Reflect(engine::TypeBuilder<EntryView>& t);
};

}  // namespace Entry

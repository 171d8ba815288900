// Links inside a rich text label: a click on `<link="id">…</link>` raises `onLinkClicked` with the id.
// What the id means is up to the listener (the consent popup's privacy link carries the address itself
// and its listener opens it). The label sits on a screen-overlay canvas, so the click's screen position
// is the label's own coordinate space and no camera is involved.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/binding.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"

namespace Utilities {

class LinkHandler : public engine::Component, public engine::PointerHandler {
 public:
  engine::SceneEvent<std::string> onLinkClicked;
  engine::Ref<engine::Label> text;  // the label on this object, taken at creation

  void OnCreate() override;
  void OnPointerClick(const engine::PointerEventData& eventData) override;

  static void Reflect(engine::TypeBuilder<LinkHandler>& t);
};

}  // namespace Utilities

/*
 * Turns a click on a link in this object's label into an onLinkClicked event; a click that hits no
 * link, or an object without a label, raises nothing.
 */
#include "game/player/link_handler.h"

namespace Utilities {

void LinkHandler::OnCreate() { text = engine::Ref<engine::Label>(GetComponent<engine::Label>()); }

void LinkHandler::OnPointerClick(const engine::PointerEventData& eventData) {
  const engine::Label* label = text.Get();
  if (!label) return;
  if (std::optional<std::string> id = label->LinkAt(eventData.position)) onLinkClicked.Invoke(*id);
}

void LinkHandler::Reflect(engine::TypeBuilder<LinkHandler>& t) { t.Field("onLinkClicked", &LinkHandler::onLinkClicked); }

}  // namespace Utilities

PUTAWAY_REGISTER_COMPONENT_AS(Utilities::LinkHandler, "LinkHandler")

/*
 * Drives the boot scene's popup and loading text for the controller, which switches them through
 * the Active methods. The popup starts hidden, and OnUpdate keeps the text moving by itself.
 */
#include "game/shell/entry_view.h"

#include <cmath>

#include "engine/core/world.h"

namespace Entry {

void EntryView::OnCreate() { PopupActive(false); }

void EntryView::OnUpdate() {
  time += GetWorld().GetTime().deltaTime;
  // Whole seconds modulo 4 pick the form: at 5.3 seconds the step is 5, and 5 % 4 = 1 gives
  // "Loading .".
  auto step = static_cast<long long>(std::floor(time));
  if (loadingText) loadingText->SetText(loading[static_cast<std::size_t>(step % 4)]);
}

void EntryView::PopupActive(bool active) {
  if (popup) popup->SetActive(active);
}

void EntryView::LoadingTextActive(bool active) {
  if (loadingText) loadingText->Object().SetActive(active);
}

bool EntryView::IsPopupActive() const { return popup && popup->ActiveSelf(); }
bool EntryView::IsLoadingTextActive() const { return loadingText && loadingText->Object().ActiveSelf(); }

void EntryView::ShowPrivacyAddress(const std::string& address) {
  if (!consentText) return;
  static const std::string mark = "{privacyURL}";
  std::string text = consentText->text;
  // The search resumes behind the inserted address, so an address that itself contains the mark
  // cannot make the loop run forever.
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + address.size()))
    text.replace(at, mark.size(), address);
  consentText->SetText(text);
}

void EntryView::Reflect(engine::TypeBuilder<EntryView>& t) {
  t.Required("popup", &EntryView::popup)
      .Required("loadingText", &EntryView::loadingText)
      .Field("consentText", &EntryView::consentText);
}

}  // namespace Entry

PUTAWAY_REGISTER_COMPONENT_AS(Entry::EntryView, "EntryView")

/*
 * Draws an Image as a sprite or a plain rectangle and sizes it to its sprite. DrawUi and
 * SetNativeSize choose the sprite in the same way, override first, so the size follows the picture
 * shown.
 */
#include "engine/ui/graphic.h"

#include "engine/core/scene_object.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

void Image::SetNativeSize() {
  const SpritePtr& s = overrideSprite ? overrideSprite : sprite;
  RectTransform* rect = GetComponent<RectTransform>();
  if (!s || !rect) return;
  // Size() adds the anchor span of the parent to sizeDelta, so only with equal anchors is
  // sizeDelta the whole size.
  if (rect->AnchorMax() != rect->AnchorMin()) rect->SetAnchorMax(rect->AnchorMin());
  rect->SetSizeDelta({static_cast<float>(s->PixelWidth()), static_cast<float>(s->PixelHeight())});
}

void Image::DrawUi(Canvas& canvas, const ScreenRect& rect, float rotation) {
  Color c = DrawColor();
  if (c.a <= 0 || rect.w <= 0 || rect.h <= 0) return;
  const SpritePtr& s = overrideSprite ? overrideSprite : sprite;
  if (!s) {
    canvas.FillRect(rect, c);
    return;
  }
  ScreenRect r = rect;
  if (preserveAspect && s->PixelWidth() > 0 && s->PixelHeight() > 0) {
    // The smaller ratio fits both sides: a 200x100 sprite in a 100x100 rectangle gives k =
    // min(0.5, 1) = 0.5, so it is drawn 100x50 and moved down 25 to stay centred.
    float k = std::min(rect.w / static_cast<float>(s->PixelWidth()), rect.h / static_cast<float>(s->PixelHeight()));
    r.w = static_cast<float>(s->PixelWidth()) * k;
    r.h = static_cast<float>(s->PixelHeight()) * k;
    r.x = rect.x + (rect.w - r.w) * 0.5f;
    r.y = rect.y + (rect.h - r.h) * 0.5f;
  }
  canvas.DrawSprite(*s, r, rotation, c);
}

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Inherit<Graphic>()
      .Field("sprite", &Image::sprite)
      .Field("preserveAspect", &Image::preserveAspect)
      .Method("SetNativeSize", &Image::SetNativeSize);
}

PUTAWAY_REGISTER_COMPONENT(Image)

}  // namespace engine

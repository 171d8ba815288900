// Fixed draw orders for press, hold and release.
#pragma once

#include "engine/core/component.h"
#include "engine/render/sprite_renderer.h"
#include "game/toolkit/i_action.h"

class ReOrderBy : public engine::Component, public IAction {
 public:
  PUTAWAY_IACTION_FLAG
  int orderByInUp = 0;
  int orderByInDown = 0;
  int orderByInDrag = 0;
  engine::Ref<engine::SpriteRenderer> renderer;

  // Looked up once; a renderer added to the object later is not picked up.
  void OnCreate() override { renderer = Object().GetComponent<engine::SpriteRenderer>(); }
  void Down() override { Set(orderByInDown); }
  // Written again on every drag call, so an order set by other code during the hold lasts only
  // until the next one.
  void Drag() override { Set(orderByInDrag); }
  void Up() override { Set(orderByInUp); }

  static void Reflect(engine::TypeBuilder<ReOrderBy>& t);

 private:
  // An object without a renderer is left as it is.
  void Set(int order) {
    if (renderer) renderer->sortingOrder = order;
  }
};

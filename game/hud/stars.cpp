/*
 * Draws each animator's speed once, at creation, skipping empty entries.
 */
#include "game/hud/stars.h"

#include "engine/core/world.h"

void Stars::OnCreate() {
  for (auto& animator : animators)
    if (animator) animator->speed = GetWorld().GetRandom().Range(MinSpeed, MaxSpeed);
}

PUTAWAY_REGISTER_COMPONENT(Stars)

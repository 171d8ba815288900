// Setting up a group of a group level: its companion ReOrganize, made by the level and owned by the
// group, the group's sound (or silence) and the companion's component lists. The groups of the group
// levels re-layer; the tutorial's keep the draw order their objects have.
#pragma once

#include <memory>

#include "game/audio/sound_game.h"
#include "game/toolkit/group_object.h"

inline void SetUpGroup(GroupObject& group, const SoundHandler* sound, bool reLayer = true) {
  group.GetReOrganize(std::make_shared<ReOrganize>());
  if (sound) group.SetOnPlaySound(*sound);
  group.GetReOrganize()->Initialize(group.objects, group.parent.Get(), reLayer);
}

// The playground's controller: a development scene where every interaction behaviour can be tried. It
// routes the pointer with Action2(0) and the default filter, lays out the box group's draw orders,
// locks objects that arrive in the box as a group level does, and logs when the group is complete.
// Its sound handler plays the effect through the engine's audio and logs the effect's name.
#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "game/levels/level_routing.h"
#include "game/toolkit/group_object.h"
#include "game/toolkit/object_behavior.h"

class PlaygroundController : public engine::Component {
 public:
  std::vector<engine::Ref<Actions>> actions;
  GroupObject group;
  bool isComplete = false;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void PlaySound(SoundGame sound);

  static void Reflect(engine::TypeBuilder<PlaygroundController>& t);

 private:
  LevelRouting routing;
  std::vector<engine::AudioSource*> sources;  // one per SoundGame value
};

/*
 * Runs one box group without the level services, playing sounds through audio sources it creates
 * itself. OnCreate prepares the routing, the sources and the group; OnStart gives the objects and
 * the box their sound handler; each update then routes the pointer before it looks at the group.
 */
#include "game/levels/playground_controller.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/assets.h"
#include "engine/scene/type_registry.h"

void PlaygroundController::OnCreate() {
  routing.Bind(*this, actions);
  // Sources are added in enum order, because PlaySound uses the enum value as the index. A clip
  // that fails to load still gets its source, which keeps the later indexes aligned.
  for (int i = 0; i < kSoundGameCount; ++i) {
    auto& source = Object().AddComponent<engine::AudioSource>();
    std::string error, name(SoundGameName(static_cast<SoundGame>(i)));
    source.SetClip(engine::AssetStore::Instance().Load<const engine::AudioClip>("sounds/" + name + ".wav", error));
    if (!error.empty()) engine::Log::Warning("playground: " + error);
    sources.push_back(&source);
  }
  group.GetReOrganize(std::make_shared<ReOrganize>());
  group.GetReOrganize()->Initialize(group.objects, group.parent.Get(), true);
}

void PlaygroundController::OnStart() {
  SoundHandler handler = [this](SoundGame s) { PlaySound(s); };
  for (auto& a : actions)
    if (a) a->OnPlaySound(handler);
  if (boxAnimation) boxAnimation->Initialized(handler);
}

void PlaygroundController::PlaySound(SoundGame sound) {
  auto index = static_cast<std::size_t>(sound);
  // A value past the list plays nothing but is still logged.
  if (index < sources.size()) sources[index]->Play();
  engine::Log::Info("sound " + std::string(SoundGameName(sound)));
}

void PlaygroundController::OnUpdate() {
  // Picks by draw order with radius 0 and the default layer mask.
  routing.Action2(GetWorld(), 0);
  ReOrganize& reOrganize = *group.GetReOrganize();
  reOrganize.ResetOderBy();
  if (group.OnChangeValueNumberChild()) {
    reOrganize.DisableMoving(false);
    // `isComplete` is never reset here, so the opening trigger is sent once even if the group is
    // emptied and filled again.
    if (group.CheckComplete() && !isComplete) {
      isComplete = true;
      engine::Log::Info("playground: the box group is complete");
      if (boxAnimation && boxAnimation->animator) boxAnimation->animator->SetTrigger("isOpen");
    }
  }
}

void PlaygroundController::Reflect(engine::TypeBuilder<PlaygroundController>& t) {
  t.Field("actions", &PlaygroundController::actions)
      .Field("group", &PlaygroundController::group)
      .Field("boxAnimation", &PlaygroundController::boxAnimation);
}

PUTAWAY_REGISTER_COMPONENT(PlaygroundController)

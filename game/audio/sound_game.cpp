#include "game/audio/sound_game.h"

std::string_view SoundGameName(SoundGame sound) {
  for (const auto& [name, value] : engine::EnumNames<SoundGame>::names)
    if (value == sound) return name;
  return {};
}

/*
 * Translates between effects and their configured names by walking one shared table, so both
 * directions agree; an unknown value or name gives an empty result.
 */
#include "game/audio/sound_game.h"

namespace Services {

std::string_view SoundGameName(SoundGame sound) {
  for (const auto& [name, value] : kSoundGameNames)
    if (value == sound) return name;
  return {};
}

std::optional<SoundGame> SoundGameFromName(std::string_view name) {
  for (const auto& [text, value] : kSoundGameNames)
    if (name == text) return value;
  return std::nullopt;
}

}  // namespace Services

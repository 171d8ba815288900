// The game's sound effects. Each enumerator's name is the name its sound is configured under, and
// the name scene files use where an object, a group or an animation chooses its sound.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/scene/field_codec.h"

namespace Services {

enum class SoundGame {
  button = 0,
  correct = 1,
  win = 2,
  wrong = 3,
  itemPaper = 4,
  itemBook = 5,
  itemClothes = 6,
  itemPen = 7,
  itemToy = 8,
  boxEffect = 9,
  windyEffect = 10,
  paperFly = 11,
  clothEffect = 12,
  temEffect = 13,
  temGroupEffect = 14,
};

inline constexpr std::array<std::pair<const char*, SoundGame>, 15> kSoundGameNames{{
    {"button", SoundGame::button},
    {"correct", SoundGame::correct},
    {"win", SoundGame::win},
    {"wrong", SoundGame::wrong},
    {"itemPaper", SoundGame::itemPaper},
    {"itemBook", SoundGame::itemBook},
    {"itemClothes", SoundGame::itemClothes},
    {"itemPen", SoundGame::itemPen},
    {"itemToy", SoundGame::itemToy},
    {"boxEffect", SoundGame::boxEffect},
    {"windyEffect", SoundGame::windyEffect},
    {"paperFly", SoundGame::paperFly},
    {"clothEffect", SoundGame::clothEffect},
    {"temEffect", SoundGame::temEffect},
    {"temGroupEffect", SoundGame::temGroupEffect},
}};

// The enumerator's name; "" for a value outside the enumeration.
constexpr const char* ToString(SoundGame sound) {
  for (const auto& [name, value] : kSoundGameNames)
    if (value == sound) return name;
  return "";
}

inline std::optional<SoundGame> SoundGameFromName(std::string_view name) {
  for (const auto& [text, value] : kSoundGameNames)
    if (name == text) return value;
  return std::nullopt;
}

}  // namespace Services

template <>
struct engine::EnumNames<Services::SoundGame> {
  static constexpr const auto& names = Services::kSoundGameNames;
};

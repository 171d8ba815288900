// The game's sound effects. Each enumerator's name is the name its sound is configured under, and
// the name scene files use where an object, a group or an animation chooses its sound. A sound
// handler is a callback that plays one of them; levels hand theirs to object groups and animation
// controllers.
#pragma once

#include <array>
#include <functional>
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

inline constexpr int kSoundGameCount = 15;

inline constexpr std::array<std::pair<const char*, SoundGame>, kSoundGameCount> kSoundGameNames{{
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

// The enumerator's text ("correct"), or "" for a value outside the list.
std::string_view SoundGameName(SoundGame sound);
std::optional<SoundGame> SoundGameFromName(std::string_view name);

}  // namespace Services

// The toolkit and the levels name the effects without the services' namespace.
using Services::SoundGame;
using Services::SoundGameName;
using Services::kSoundGameCount;

using SoundHandler = std::function<void(SoundGame)>;

template <>
struct engine::EnumNames<Services::SoundGame> {
  static constexpr const auto& names = Services::kSoundGameNames;
};

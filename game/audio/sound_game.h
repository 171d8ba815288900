// The game's sound effects by name. The enumerator's text is the name under which its sound is
// configured. A sound handler is a callback that plays one of them; levels hand theirs to object groups
// and animation controllers.
#pragma once

#include <functional>
#include <string_view>

#include "engine/scene/field_codec.h"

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

constexpr int kSoundGameCount = 15;

// The enumerator's text ("correct"), or "" for a value outside the list.
std::string_view SoundGameName(SoundGame sound);

using SoundHandler = std::function<void(SoundGame)>;

template <>
struct engine::EnumNames<SoundGame> {
  static constexpr std::pair<const char*, SoundGame> names[] = {
      {"button", SoundGame::button},         {"correct", SoundGame::correct},
      {"win", SoundGame::win},               {"wrong", SoundGame::wrong},
      {"itemPaper", SoundGame::itemPaper},   {"itemBook", SoundGame::itemBook},
      {"itemClothes", SoundGame::itemClothes}, {"itemPen", SoundGame::itemPen},
      {"itemToy", SoundGame::itemToy},       {"boxEffect", SoundGame::boxEffect},
      {"windyEffect", SoundGame::windyEffect}, {"paperFly", SoundGame::paperFly},
      {"clothEffect", SoundGame::clothEffect}, {"temEffect", SoundGame::temEffect},
      {"temGroupEffect", SoundGame::temGroupEffect},
  };
};

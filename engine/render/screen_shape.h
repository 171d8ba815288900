// The game's screen inside a desktop window. The game is designed for landscape phones, from 4:3 to
// 20:9; a window of any other shape shows the game in the largest such rectangle, centred, with bars
// around it, so a tall or very wide window never crops the play area nor stretches it.
#pragma once

namespace engine {

struct GameScreen {
  int x = 0, y = 0;           // offset of the game screen in the window's pixels, origin top left
  int width = 0, height = 0;  // the game screen's pixels
  friend bool operator==(const GameScreen&, const GameScreen&) = default;
};

inline constexpr double kNarrowestScreenAspect = 4.0 / 3.0;
inline constexpr double kWidestScreenAspect = 20.0 / 9.0;

// The game screen for a window of `width` x `height` pixels (at least 1 x 1 for any input).
GameScreen FitGameScreen(int width, int height);

}  // namespace engine

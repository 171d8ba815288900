// The automatic player: a pointer driver (engine/input/pointer_driver.h) that plays the game as a
// person would, from whatever screen it finds. Between its moves it looks at the running scene and
// picks the next thing to do: close a full-screen ad by its close control once that control shows,
// agree to the consent popup, press play on the main menu, press the card of the next level in the
// level select, win the level (level_solver.h), and go on through the win panel's next button (or its
// back button when the next level to play is not the following one).
//
// It acts only through pointer events, at a person's pace: a press, a drag of several frames at a
// bounded speed with easing, a short hold, a release, and a think between moves. Every timing is in
// the run time the loop hands it (frames x step headless, so a headless run stays byte-for-byte
// deterministic, and a seven-level run at a fixed step costs seconds of wall time). The seed varies
// its pace and press points.
//
// The run ends after the last chosen level's next (or back) button has taken the game to its next
// scene: Finished() turns true, with Failed() and the reason when a level could not be won (what was
// tried and seen) or nothing moved for StallSeconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/pointer.h"
#include "engine/input/pointer_driver.h"
#include "game/autoplay/level_solver.h"

namespace autoplay {

struct PlayerOptions {
  std::vector<int> levels;  // the levels to win, in order
  std::uint64_t seed = 1;
  double stallSeconds = 90;  // run time without progress before the player gives up
  bool stopAtWin = false;    // done when the last level's win panel shows (the picture tool)
  double settleSeconds = 0;  // a look at each new scene before acting (slack for a replay in a window)
};

// One level as the player saw it.
struct LevelResult {
  int level = 0;
  std::string scene;
  bool won = false;
  double hudSeconds = 0;  // the HUD's timer at the win (what the stars are scored on)
  double runSeconds = 0;  // run time from the level's scene start to the win panel
  int moves = 0;          // drags started
  double travelPixels = 0;
  std::string reason;  // why it was not won
  double startRun = 0;  // run time at the level's scene start
};

struct RecordedEvent {
  double time;
  engine::PointerEvent event;
};

class AutoPlayer : public engine::PointerDriver {
 public:
  explicit AutoPlayer(PlayerOptions options);

  void BeforeFrame(const engine::World& world, const engine::DriverTick& tick, engine::DriverOutput& out) override;

  bool Finished() const { return finished; }
  bool Failed() const { return !failure.empty(); }
  const std::string& Failure() const { return failure; }
  const std::vector<LevelResult>& Results() const { return results; }
  // The player's own pointer events, as an input script (docs/command-line.md) that replays them.
  std::string RecordedScript() const;
  // The results as JSON: {"levels": [...], "finished": bool, "failure": text}.
  std::string ReportJson() const;

 private:
  struct Gesture {
    double start = 0;
    engine::Vec2 from, to;
    double hold = 0, travel = 0, rest = 0;  // still after the press, moving, still before the release
    bool down = false;
    engine::Vec2 last;
    std::optional<Move> move;  // a drag of the level (judged after it settles)
  };

  void Decide(const engine::World& world, double now);
  void DecideInLevel(const engine::World& world, const engine::SceneObject& controller, double now);
  void Tap(engine::Vec2 at, const std::string& what, double now);
  void Drag(const Move& move, engine::Vec2 from, engine::Vec2 to, float screenHeight, double now);
  void Advance(double now, engine::DriverOutput& out);
  void Emit(engine::DriverOutput& out, engine::PointerEvent e, double now);
  void Wait(const std::string& what) { waitingFor = what; }
  void Fail(const std::string& why);
  void LevelOver(bool won, const std::string& reason);
  double Jitter(double lo, double hi);
  int CurrentTarget() const { return next < options.levels.size() ? options.levels[next] : -1; }

  PlayerOptions options;
  std::uint64_t rng;
  std::optional<Gesture> gesture;
  std::optional<Move> toJudge;
  double judgeAt = 0;
  double nextActionAt = 0;
  double lastProgress = 0;
  std::string waitingFor = "the first screen";
  std::string scene;
  double sceneSince = 0;
  std::string lastTap;
  int sameTaps = 0;
  size_t next = 0;  // index of the level being played in options.levels
  LevelSolver solver;
  LevelResult current;
  bool resultTaken = false;  // the current level's win panel has been seen
  bool leaving = false;      // the last level's button is pressed: done at the next scene
  bool finished = false;
  std::string failure;
  std::vector<LevelResult> results;
  std::vector<RecordedEvent> recorded;
};

}  // namespace autoplay

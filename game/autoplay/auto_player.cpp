/*
 * Plays the game by sending pointer events, one decision at a time. Each frame, BeforeFrame
 * advances the gesture under way, or judges the last drag, or asks Decide what to do next; Decide
 * and DecideInLevel look at the scene and queue a tap or a drag, whose events go out from the
 * following frame on. Scene changes, new taps and judged drags count as progress, and a long
 * stretch without any ends the run as a failure. Every event passes through Emit, which also
 * records it for the replay script.
 */
#include "game/autoplay/auto_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "game/hud/game_view.h"
#include "game/hud/popup_win.h"
#include "game/levels/scene_abstract.h"
#include "game/toolkit/integer_name.h"

namespace autoplay {

namespace {

constexpr const char* kBootScene = "Scenes/Entry";
constexpr const char* kSelectScene = "SelectLevel";

// A person's pace, in seconds of run time and screen heights per second.
constexpr double kTapHold = 0.08;
constexpr double kAfterTap = 1.0;  // a button usually starts a transition: look again after it
constexpr double kPressHold = 0.06, kDropRest = 0.1;
constexpr double kSettle = 0.6;  // after a release: landings, slides and sounds finish
constexpr double kMinDrag = 0.25, kMaxDrag = 1.6;
constexpr double kDragSpeed = 1.1;  // mean speed, in screen heights per second
constexpr int kMaxSameTaps = 6;

// Eases a drag in and out: a quarter of the time covers about 0.16 of the way, half the time
// covers half, and the speed is 0 at both ends.
double SmoothStep(double t) { return t * t * (3 - 2 * t); }

std::string Fmt(engine::Vec2 p) {
  char b[48];
  std::snprintf(b, sizeof b, "(%.0f, %.0f)", p.x, p.y);
  return b;
}

// Returns the first active and enabled component in visiting order, or null. The walk is not cut
// short, so `found` is tested to keep later objects from replacing it.
template <class T>
T* FindComponent(const engine::World& world) {
  T* found = nullptr;
  world.ForEachObject([&](engine::SceneObject& o) {
    if (!found && o.ActiveInHierarchy())
      if (auto* c = o.GetComponent<T>(); c && c->IsActiveAndEnabled()) found = c;
  });
  return found;
}

}  // namespace

// The seed is read from `options`, since `o` has been moved from by then.
AutoPlayer::AutoPlayer(PlayerOptions o) : options(std::move(o)), rng(options.seed * 0x9E3779B97F4A7C15ull + 1) {}

double AutoPlayer::Jitter(double lo, double hi) {
  // splitmix64: the same stream on every machine and library
  std::uint64_t z = (rng += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 53 bits, as many as a double holds exactly, become a fraction from 0 up to 1, then
  // scaled to the range. Every call advances the stream, so adding or reordering calls changes all
  // later timings for the same seed.
  return lo + (hi - lo) * static_cast<double>(z >> 11) / static_cast<double>(1ull << 53);
}

void AutoPlayer::BeforeFrame(const engine::World& world, const engine::DriverTick& tick, engine::DriverOutput& out) {
  if (finished) return;
  double now = tick.runTime;
  if (world.ActiveSceneName() != scene) {
    scene = world.ActiveSceneName();
    sceneSince = now;
    lastProgress = now;
    lastTap.clear();
    sameTaps = 0;
  }
  // A gesture runs to its release even when the scene has changed under it, so a press is not left
  // without its release.
  if (gesture) {
    Advance(now, out);
    return;
  }
  // The solver looks at the world only after the dropped object has had time to settle, and no new
  // action starts while a move waits to be judged.
  if (toJudge && now >= judgeAt) {
    solver.Judge(world, *toJudge);
    toJudge.reset();
    lastProgress = now;
  }
  if (toJudge || now < nextActionAt) return;
  // Repeating the same tap does not renew lastProgress, so a button that is pressed without effect
  // can also end here.
  if (now - lastProgress > options.stallSeconds) {
    char b[64];
    std::snprintf(b, sizeof b, "%.0f", options.stallSeconds);
    Fail("nothing changed for " + std::string(b) + " s on scene '" + scene + "' while waiting for " + waitingFor);
    return;
  }
  Decide(world, now);
}

// The order of the questions matters: an ad covers whatever is below it, and a scene that is
// loading or has just opened may still change. Only then is the scene itself looked at.
void AutoPlayer::Decide(const engine::World& world, double now) {
  if (auto ad = FullScreenAd(world)) {
    if (ad->closeVisible) {
      Tap(ad->closePoint, "the close control of the " + ad->title + " ad", now);
    } else {
      Wait("the close control of the " + ad->title + " ad");
    }
    return;
  }
  if (world.HasPendingSceneLoad()) return Wait("the next scene");
  if (now - sceneSince < options.settleSeconds) return Wait("the new scene to settle");

  if (leaving) {  // the last level's button was pressed; its scene has now been left
    // While the level's scene is still open, control falls through to the win panel again, so a
    // last press that had no effect can be repeated.
    if (scene != current.scene) {
      finished = true;
      return;
    }
  }

  if (scene == kBootScene) {
    if (auto p = PressableButtonNamed(world, "Agree")) return Tap(*p, "agree on the consent popup", now);
    return Wait("the boot to finish (consent, loading)");
  }
  // A level is known by having a controller, not by its scene name, so this comes before the
  // select screen and the menu.
  if (engine::SceneObject* controller = LevelSolver::FindController(world)) {
    DecideInLevel(world, *controller, now);
    return;
  }
  int target = CurrentTarget();
  if (target < 0) {
    finished = true;  // nothing left to play (for example the last level ended on another scene)
    return;
  }
  if (scene == kSelectScene) {
    // Cards are named by their number alone, so level 12 is looked up as "12". A card that exists
    // but stays unpressable for over 8 s fails the run early; one that is absent is waited for
    // until the stall limit.
    std::string name = std::to_string(target);
    if (auto p = PressableButtonNamed(world, name)) return Tap(*p, "the card of level " + name, now);
    if (!FindAllNamed(world, name).empty() && now - sceneSince > 8)
      return Fail("the card of level " + name + " cannot be pressed on the level select (locked?)");
    return Wait("the card of level " + name);
  }
  if (auto p = PressableButtonNamed(world, "Play")) return Tap(*p, "play on the main menu", now);
  Wait("a screen the player knows (scene '" + scene + "')");
}

void AutoPlayer::DecideInLevel(const engine::World& world, const engine::SceneObject& controller, double now) {
  auto levelNumber = ParseIntegerName(scene);
  int level = levelNumber ? *levelNumber : -1;
  // A new level starts with a fresh result and a fresh solver, so nothing learned about the
  // previous level carries over.
  if (current.scene != scene || current.level != level) {
    current = {};
    current.level = level;
    current.scene = scene;
    current.startRun = now;
    solver = LevelSolver();
    resultTaken = false;
  }
  auto* view = FindComponent<GameView>(world);
  PopupWin* win = view && view->objPopupWin && view->objPopupWin->ActiveInHierarchy() ? view->popupWin.Get() : nullptr;
  if (win) {
    // The panel stays up for many frames; the flag keeps the win from being recorded more than
    // once.
    if (!resultTaken) {
      resultTaken = true;
      current.won = true;
      current.hudSeconds = view->currentTime;
      current.runSeconds = now - current.startRun;
      // Must come before the target is asked for below, because it moves the list past the level
      // just won.
      LevelOver(true, {});
      if (options.stopAtWin && CurrentTarget() < 0) {
        finished = true;
        return;
      }
    }
    // The rating panel after the last level covers the win panel: answer it "later".
    if (win->rateUsPanel && win->rateUsPanel->ActiveInHierarchy()) {
      // The names are tried in this order, and the first button that can be pressed is tapped.
      for (const char* name : {"MayBeLater", "Later", "BtnLater", "Close", "BtnClose"})
        if (auto p = PressableButtonNamed(world, name, win->rateUsPanel.Get())) return Tap(*p, "later on the rating panel", now);
      return Wait("a way out of the rating panel");
    }
    int target = CurrentTarget();
    bool more = target >= 0;
    // With levels 3, 4 and 7 to play, winning 3 presses next, winning 4 presses back to choose 7
    // on the select screen, and winning 7 presses next to leave. The test for `level >= 0` keeps
    // an unnumbered scene, held as -1, from counting as the one before level 0.
    bool following = more && level >= 0 && target == level + 1;
    engine::Button* button = (!more || following) ? win->btnNext.Get() : win->btnBack.Get();
    if (auto p = PressableButton(world, button)) {
      if (!more) leaving = true;
      return Tap(*p, std::string(button == win->btnNext.Get() ? "next" : "back") + " on the win panel", now);
    }
    return Wait("the win panel's buttons");
  }
  auto* base = controller.GetComponent<SceneAbstract>();
  // A controller without a SceneAbstract is judged by the view alone.
  bool playable = view && !view->isPause && !(base && (base->isPauseGame || base->isWin));
  if (!playable) return Wait("the level to take input (curtain, start delay, pause)");
  LevelSolver::Decision d = solver.Next(world, controller);
  switch (d.status) {
    case LevelSolver::Status::Move: {
      auto from = WorldToScreen(world, {d.move.pressWorld.x, d.move.pressWorld.y, 0});
      auto to = WorldToScreen(world, {d.move.dropWorld.x, d.move.dropWorld.y, 0});
      if (!from || !to) return Fail("the level has no main camera");
      Drag(d.move, *from, *to, ScreenSize(world).y, now);
      return;
    }
    case LevelSolver::Status::Wait:
      return Wait(d.why);
    case LevelSolver::Status::Stuck:
      // The lost level is recorded before the run fails, so the report still contains it with its
      // reason.
      LevelOver(false, d.why);
      return Fail("level " + scene + " cannot be won: " + d.why);
  }
}

void AutoPlayer::LevelOver(bool won, const std::string& reason) {
  current.won = won;
  current.reason = reason;
  results.push_back(current);
  // Only a win of the level now due moves the list on; a win of some other level is recorded
  // without advancing it.
  if (won && next < options.levels.size() && options.levels[next] == current.level) ++next;
}

void AutoPlayer::Fail(const std::string& why) {
  // The first reason is kept, so a later failure cannot hide the original cause.
  if (failure.empty()) failure = why;
  finished = true;
}

void AutoPlayer::Tap(engine::Vec2 at, const std::string& what, double now) {
  if (what == lastTap) {
    // Six presses with the same description are sent; the seventh attempt fails instead. Any
    // different tap restarts the count at 1.
    if (++sameTaps > kMaxSameTaps) return Fail("pressed " + what + " " + std::to_string(kMaxSameTaps) + " times at " + Fmt(at) + " and nothing happened");
  } else {
    lastTap = what;
    sameTaps = 1;
    lastProgress = now;
  }
  // Travel, rest and move keep their defaults, and the missing move is how Advance tells a tap
  // from a drag at the release.
  Gesture g;
  g.start = now;
  g.from = g.to = at;
  g.hold = kTapHold;
  gesture = g;
  waitingFor = "what " + what + " does";
}

void AutoPlayer::Drag(const Move& move, engine::Vec2 from, engine::Vec2 to, float screenHeight, double now) {
  // One offset serves both ends, so the dragged distance and direction stay exactly those of the
  // move. The braces fix the order of the two draws, x before y.
  engine::Vec2 jitter{static_cast<float>(Jitter(-2, 2)), static_cast<float>(Jitter(-2, 2))};
  Gesture g;
  g.start = now;
  g.from = from + jitter;
  g.to = to + jitter;
  double distance = (g.to - g.from).Length();
  double height = std::max(1.0f, screenHeight);
  double speed = kDragSpeed * height * Jitter(0.85, 1.15);
  g.hold = kPressHold;
  // On a screen 1080 high the mean speed is 1188 pixels a second before jitter, so 594 pixels take
  // 0.5 s. Anything under 297 pixels would take less than 0.25 s and is slowed to that.
  g.travel = std::clamp(distance / speed, kMinDrag, kMaxDrag);
  g.rest = kDropRest;
  g.move = move;
  gesture = g;
  waitingFor = "the drag of " + move.what;
  ++current.moves;
}

void AutoPlayer::Emit(engine::DriverOutput& out, engine::PointerEvent e, double now) {
  // Measured before `last` is overwritten on the next line. The press sets `last` too, so the
  // first move is counted from the point of the press.
  if (e.kind == engine::PointerEvent::Kind::Move && gesture) current.travelPixels += (e.position - gesture->last).Length();
  if (gesture) gesture->last = e.position;
  recorded.push_back({now, e});
  out.Push(e);
}

void AutoPlayer::Advance(double now, engine::DriverOutput& out) {
  Gesture& g = *gesture;
  double t = now - g.start;
  // The press takes a frame of its own, so the game sees the pointer down before it sees any
  // movement.
  if (!g.down) {
    g.down = true;
    Emit(out, {engine::PointerEvent::Kind::Down, g.from}, now);
    return;
  }
  double end = g.hold + g.travel + g.rest;
  if (t < end) {
    // With a hold of 0.06 s and a travel of 0.5 s, the drag is halfway at 0.31 s. Past the travel
    // time the fraction stays at 1, so the pointer rests on the target until the release.
    if (t > g.hold && g.travel > 0) {
      double f = SmoothStep(std::min(1.0, (t - g.hold) / g.travel));
      engine::Vec2 p = g.from + (g.to - g.from) * static_cast<float>(f);
      if (!(p == g.last)) Emit(out, {engine::PointerEvent::Kind::Move, p}, now);
    }
    return;
  }
  // A long frame can jump past the end of the travel, so the pointer is brought to the exact
  // target before it is released.
  if (!(g.last == g.to)) Emit(out, {engine::PointerEvent::Kind::Move, g.to}, now);
  Emit(out, {engine::PointerEvent::Kind::Up, g.to}, now);
  if (g.move) {
    toJudge = g.move;
    judgeAt = now + kSettle;
    // Lies 0.2 to 0.5 s after the judging, so the next decision already knows how this move turned
    // out.
    nextActionAt = judgeAt + Jitter(0.2, 0.5);
  } else {
    nextActionAt = now + kAfterTap + Jitter(0, 0.3);
  }
  // Has to be the last step, since `g` refers to the gesture being cleared.
  gesture.reset();
}

std::string AutoPlayer::RecordedScript() const {
  std::string out = "# Recorded by putaway --autoplay --record: the automatic player's pointer events.\n";
  char line[96];
  for (const RecordedEvent& r : recorded) {
    const char* kind = r.event.kind == engine::PointerEvent::Kind::Down ? "down"
                       : r.event.kind == engine::PointerEvent::Kind::Up ? "up"
                                                                        : "move";
    // Rounded down to the microsecond: the replay delivers each event before the same frame.
    double t = std::floor(r.time * 1e6) / 1e6;
    // A time of 1.2345678 is written as 1.234567; ordinary rounding would give 1.234568, just
    // after the frame it belongs to.
    std::snprintf(line, sizeof line, "%.6f %s %.3f %.3f\n", t, kind, r.event.position.x, r.event.position.y);
    out += line;
  }
  return out;
}

std::string AutoPlayer::ReportJson() const {
  // Made an array explicitly, because a default JSON value is null and a run without results
  // should still report an empty list.
  nlohmann::json levels = nlohmann::json::array();
  for (const LevelResult& r : results) {
    levels.push_back({{"level", r.level},
                      {"scene", r.scene},
                      {"won", r.won},
                      {"hudSeconds", r.hudSeconds},
                      {"runSeconds", r.runSeconds},
                      {"startRun", r.startRun},
                      {"moves", r.moves},
                      {"travelPixels", r.travelPixels},
                      {"reason", r.reason}});
  }
  nlohmann::json doc{{"levels", levels}, {"finished", finished}, {"failure", failure}};
  return doc.dump(1) + "\n";
}

}  // namespace autoplay

/*
 * Turns the command line into an automatic player before a run, and the player's outcome into
 * files, stderr lines and an exit code after it. In between, the runner keeps the player among its
 * pointer drivers until the player finishes or the run ends. Level pictures come last, only after
 * exit code 0, and are drawn from the world as the run left it.
 */
#include "app/autoplay_run.h"

#include <cstdio>
#include <fstream>

#include "game/autoplay/level_pictures.h"
#include "game/toolkit/integer_name.h"

namespace {
bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}
}  // namespace

std::unique_ptr<autoplay::AutoPlayer> MakeAutoPlayer(const Options& o) {
  if (!o.autoplay) return nullptr;
  autoplay::PlayerOptions p;
  p.seed = o.seed;
  p.levels = o.autoplayLevels;
  // The pictures are drawn after the run, so the player is told to stop at the win.
  p.stopAtWin = !o.levelPictures.empty();
  p.settleSeconds = o.autoplaySettle;
  // An explicit list goes before the scene: levels 1,4 with scene 3 play 1 and 4, while scene 3
  // alone plays just 3.
  if (p.levels.empty()) {
    if (auto n = ParseIntegerName(o.scene)) {
      p.levels = {*n};
      p.stopAtWin = true;  // one level from its own scene option: its win panel is the end
    } else {
      for (int level = 1; level <= 7; ++level) p.levels.push_back(level);
    }
  }
  return std::make_unique<autoplay::AutoPlayer>(std::move(p));
}

int FinishAutoplay(const Options& o, const autoplay::AutoPlayer& player) {
  // A failed write does not cut the summary short, and its 2 takes precedence over the 3 returned
  // below.
  int code = 0;
  if (!o.record.empty() && !Write(o.record, player.RecordedScript())) {
    std::fprintf(stderr, "putaway: cannot write '%s'\n", o.record.c_str());
    code = 2;
  }
  if (!o.autoplayReport.empty() && !Write(o.autoplayReport, player.ReportJson())) {
    std::fprintf(stderr, "putaway: cannot write '%s'\n", o.autoplayReport.c_str());
    code = 2;
  }
  for (const auto& r : player.Results()) {
    char line[160];
    if (r.won)
      std::snprintf(line, sizeof line, "autoplay: level %s won in %.1f s (HUD), %d moves, %.0f px of pointer travel",
                    r.scene.c_str(), r.hudSeconds, r.moves, r.travelPixels);
    else
      std::snprintf(line, sizeof line, "autoplay: level %s not won after %d moves", r.scene.c_str(), r.moves);
    std::fprintf(stderr, "%s\n", line);
  }
  if (player.Failed()) {
    std::fprintf(stderr, "putaway: autoplay: %s\n", player.Failure().c_str());
    return code ? code : 3;
  }
  // Neither failed nor finished: --seconds may have run out first, for example.
  if (!player.Finished()) {
    std::fprintf(stderr, "putaway: autoplay: the run ended before the player finished\n");
    return code ? code : 3;
  }
  std::fprintf(stderr, "autoplay: done\n");
  return code;
}

int MakeLevelPictures(const Options& o, const std::string& assetsDir, engine::World& world) {
  // std::stoi throws on text without a number; ParseOptions accepts --level-pictures only with an
  // all-digit scene.
  int level = std::stoi(o.scene);
  std::string fingerprint = autoplay::LevelFingerprint(assetsDir, level);
  if (fingerprint.empty()) {
    std::fprintf(stderr, "putaway: level %d has no readable scene file in '%s'\n", level, assetsDir.c_str());
    return 2;
  }
  if (std::string e = autoplay::DrawLevelPictures(world, level, fingerprint, o.levelPictures); !e.empty()) {
    std::fprintf(stderr, "putaway: %s\n", e.c_str());
    return 2;
  }
  std::fprintf(stderr, "autoplay: level %d pictures written to %s\n", level, o.levelPictures.c_str());
  return 0;
}

// The automatic player in a run (--autoplay): which levels it plays, and what it leaves at the end
// (the recorded script, the report, one line per level on stderr, the exit code).
#pragma once

#include <memory>

#include "app/options.h"
#include "engine/core/world.h"
#include "game/autoplay/auto_player.h"

// Null without --autoplay.
std::unique_ptr<autoplay::AutoPlayer> MakeAutoPlayer(const Options& o);
// Writes --record and --autoplay-report and says how it went; returns the run's exit code: 0 when
// every level was won, 3 when the player could not finish (or the run ended before it did), 2 when a
// file cannot be written.
int FinishAutoplay(const Options& o, const autoplay::AutoPlayer& player);
// --level-pictures: the solved level's thumbnail and hint picture (game/autoplay/level_pictures.h).
int MakeLevelPictures(const Options& o, const std::string& assetsDir, engine::World& world);

/*
 * Reads the arguments from left to right into an Options, then checks the combinations that no
 * single argument can show to be wrong. Each value is checked as it is read, and the first error
 * ends the parse with one message, leaving the Options partly filled, so a caller must not use
 * them after false. Because the combinations are checked after the loop, the order of the
 * arguments does not matter to them. Flags such as --help are only recorded here; main acts on
 * them.
 */
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/platform/platform.h"

namespace {

// The whole string has to be the number: for "5s" strtod stops at the s, so *end is not the
// terminator and the result is false. The isfinite test refuses "inf" and "nan", which strtod
// accepts, and values that overflow to infinity. `out` is written even on failure.
bool ParseDouble(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

bool ParseLong(const std::string& s, long& out) {
  char* end = nullptr;
  // strtol reports overflow only through errno and does not clear it on success, so an ERANGE left
  // by an earlier call would make a good number fail.
  errno = 0;
  out = std::strtol(s.c_str(), &end, 10);
  return !s.empty() && end && *end == '\0' && errno != ERANGE;
}

// Bounds that keep a headless run finite and its frame counter exact: a run of more than a thousand
// million frames (six months at 60 per second) is a typing error, not a test.
constexpr double kMaxSeconds = 1e6;
constexpr double kMinFixedDt = 1e-4;
// Also fits a 32-bit long, so the frame counter cannot overflow on platforms where long is that
// short.
constexpr long kMaxFrames = 1000000000;

}  // namespace

const char* UsageText() {
  return "usage: putaway [--headless] [--scene NAME] [--seconds S | --frames N] [--fixed-dt DT]\n"
         "               [--data-dir DIR] [--input-script FILE] [--dump-scene FILE] [--screenshot FILE]\n"
         "               [--window WxH] [--safe-area X,Y,W,H] [--cutout X,Y,W,H] [--offline]\n"
         "               [--remote-config FILE] [--seed N] [--assets DIR] [--list-types]\n"
         "               [--autoplay] [--autoplay-levels 1,4] [--record FILE] [--autoplay-report FILE]\n"
         "               [--autoplay-settle S] [--level-pictures DIR] [--help]\n"
         "\n"
         "Without --headless, opens a window and runs the boot scene until the window is closed.\n"
         "--headless runs without window or audio device at a fixed step until --seconds or --frames are\n"
         "over (default: until the scene quits), then writes --dump-scene and --screenshot.\n"
         "--list-types prints every component type scene files may use, with its fields, and exits.\n"
         "--autoplay lets the automatic player win the levels through the pointer (exit 3 when it cannot).\n"
         "See docs/command-line.md.\n";
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument as the value and moves `i` past it, so the loop does not read it
    // again as an option. Whatever follows is taken: in "--seconds --headless" the second word
    // becomes the value, which ParseDouble then refuses.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--list-types") {
      o.listTypes = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--offline") {
      o.offline = true;
    } else if (arg == "--scene") {
      if (!value(o.scene)) return false;
      // The comma operator stores the message first and then returns false; the same form is used
      // for the errors below.
      if (o.scene.empty()) return error = "--scene needs a name", false;
    } else if (arg == "--seconds") {
      double s;
      if (!value(v)) return false;
      if (!ParseDouble(v, s) || s < 0 || s > kMaxSeconds)
        return error = "--seconds needs a number of seconds from 0 to 1000000, not '" + v + "'", false;
      o.seconds = s;
    } else if (arg == "--frames") {
      long n;
      if (!value(v)) return false;
      if (!ParseLong(v, n) || n < 0 || n > kMaxFrames)
        return error = "--frames needs a whole number from 0 to 1000000000, not '" + v + "'", false;
      o.frames = n;
    } else if (arg == "--fixed-dt") {
      if (!value(v)) return false;
      if (!ParseDouble(v, o.fixedDt) || o.fixedDt < kMinFixedDt || o.fixedDt > 1)
        return error = "--fixed-dt needs a step in seconds, 0.0001 <= DT <= 1, not '" + v + "'", false;
    } else if (arg == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (arg == "--input-script") {
      if (!value(o.inputScript)) return false;
    } else if (arg == "--dump-scene") {
      if (!value(o.dumpScene)) return false;
    } else if (arg == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (arg == "--remote-config") {
      if (!value(o.remoteConfig)) return false;
    } else if (arg == "--autoplay") {
      o.autoplay = true;
    } else if (arg == "--autoplay-levels") {
      if (!value(v)) return false;
      // A repeated --autoplay-levels replaces the earlier list instead of adding to it.
      o.autoplayLevels.clear();
      size_t at = 0;
      // For "1,4" the first pass reads "1" and moves `at` to 2; the second finds no comma, reads
      // "4" and stops. The <= matters for "1,": `at` is then 2, equal to the size, and one more
      // pass reads an empty item, which ParseLong refuses. An empty value is refused the same way.
      while (at <= v.size()) {
        size_t comma = v.find(',', at);
        std::string item = v.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        long n;
        if (!ParseLong(item, n) || n < 1 || n > 999)
          return error = "--autoplay-levels needs level numbers separated by commas (1,4), not '" + v + "'", false;
        o.autoplayLevels.push_back(static_cast<int>(n));
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
      o.autoplay = true;
    } else if (arg == "--record") {
      if (!value(o.record)) return false;
    } else if (arg == "--autoplay-settle") {
      if (!value(v)) return false;
      if (!ParseDouble(v, o.autoplaySettle) || o.autoplaySettle < 0 || o.autoplaySettle > 60)
        return error = "--autoplay-settle needs seconds from 0 to 60, not '" + v + "'", false;
    } else if (arg == "--level-pictures") {
      if (!value(o.levelPictures)) return false;
      o.autoplay = true;
      o.headless = true;
    } else if (arg == "--autoplay-report") {
      if (!value(o.autoplayReport)) return false;
    } else if (arg == "--assets") {
      if (!value(o.assetsDir)) return false;
    } else if (arg == "--window") {
      if (!value(v)) return false;
      auto x = v.find('x');
      long w = 0, h = 0;
      // The missing x has to be tested first, as the substr calls rely on its position. In
      // "1280x720" x is 4, giving 1280 and 720; a second x stays in the height text and makes
      // ParseLong fail.
      if (x == std::string::npos || !ParseLong(v.substr(0, x), w) || !ParseLong(v.substr(x + 1), h) || w < 16 ||
          h < 16 || w > 8192 || h > 8192)
        return error = "--window needs WIDTHxHEIGHT between 16 and 8192, not '" + v + "'", false;
      o.windowWidth = static_cast<int>(w);
      o.windowHeight = static_cast<int>(h);
    } else if (arg == "--safe-area" || arg == "--cutout") {
      if (!value(v)) return false;
      std::string why;
      // Parsed here only to report a bad rectangle early. The text itself is kept, and the session
      // parses it again once there is a platform to apply it to.
      if (!engine::ParsePixelRect(v, why))
        return error = arg + " needs X,Y,W,H in pixels, not '" + v + "' (" + why + ")", false;
      (arg == "--safe-area" ? o.safeArea : o.cutout) = v;
    } else if (arg == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.seed = std::strtoull(v.c_str(), &end, 10);
      // strtoull accepts a minus sign and wraps the result, so "-1" would become the largest seed;
      // hence the test of the first character.
      if (v.empty() || *end != '\0' || v[0] == '-') return error = "--seed needs a whole number, not '" + v + "'", false;
    } else {
      error = "unknown argument '" + arg + "' (see --help)";
      return false;
    }
  }
  // These test whether a value was given, not whether it is nonzero: --seconds 0 with --frames 0
  // is refused too.
  if (o.seconds && o.frames) return error = "give --seconds or --frames, not both", false;
  // The default scene name contains letters, so leaving out --scene is refused here as well.
  if (!o.levelPictures.empty() && o.scene.find_first_not_of("0123456789") != std::string::npos)
    return error = "--level-pictures needs --scene with a level number", false;
  // --autoplay-levels and --level-pictures have switched autoplay on too, so either of them
  // satisfies this.
  if ((!o.record.empty() || !o.autoplayReport.empty()) && !o.autoplay)
    return error = "--record and --autoplay-report go with --autoplay", false;
  // A headless run divides the seconds by the step to get its frames, so two values within their
  // own bounds can still be too much together: 1000000 s at 0.0001 is 10000000000 frames, while at
  // 1/60 it is 60000000.
  if (o.headless && o.seconds && *o.seconds / o.fixedDt > static_cast<double>(kMaxFrames))
    return error = "--seconds at this --fixed-dt makes more than 1000000000 frames", false;
  return true;
}

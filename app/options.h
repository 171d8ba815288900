// The command line (docs/command-line.md is the reference).
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Options {
  bool headless = false;
  std::string scene = "Scenes/Entry";
  std::optional<double> seconds;
  std::optional<long> frames;
  double fixedDt = 1.0 / 60.0;
  std::string dataDir;
  std::string inputScript;
  std::string dumpScene;
  std::string screenshot;
  int windowWidth = 1280, windowHeight = 720;
  std::optional<std::string> safeArea;  // X,Y,W,H as given; checked here, applied by the platform
  std::optional<std::string> cutout;
  bool offline = false;
  std::string remoteConfig;
  unsigned long long seed = 1;
  std::string assetsDir;
  bool autoplay = false;
  std::vector<int> autoplayLevels;  // empty: the --scene level, else 1 to 7
  std::string record;               // the automatic player's pointer events as an input script
  std::string autoplayReport;       // its per-level results as JSON
  double autoplaySettle = 0;        // seconds it looks at each new scene before acting
  std::string levelPictures;        // the --scene level's thumbnail and hint picture go here
  bool help = false;
  bool listTypes = false;
};

// Parses argv; on an error returns false with one line in `error`.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();

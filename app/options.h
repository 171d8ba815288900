// The command line (docs/command-line.md is the reference).
#pragma once

#include <optional>
#include <string>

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
  bool help = false;
  bool listTypes = false;
};

// Parses argv; on an error returns false with one line in `error`.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();

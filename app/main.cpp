// putaway: the game's entry point. Parses the command line and runs a window or a headless session.
#include <cstdio>

#include "app/options.h"
#include "app/runner.h"
#include "engine/scene/type_registry.h"

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "putaway: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (options.listTypes) {
    std::fputs(engine::TypeRegistry::Instance().Describe().c_str(), stdout);
    return 0;
  }
  return options.headless ? RunHeadless(options) : RunWindow(options);
}

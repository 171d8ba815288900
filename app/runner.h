// Runs the game: in a window until it is closed, or headless at a fixed step for tests and tools.
#pragma once

#include "app/options.h"

// Returns the process exit code (0 done, 2 bad arguments or a bad scene/config file).
int RunHeadless(const Options& options);
int RunWindow(const Options& options);

// A JSON picture of every loaded object (path, name, parent, active, world and local position,
// rotation, scale, draw order, component types), for --dump-scene and tests. Numbers are rounded to
// 1e-5, so two runs that agree to that give the same bytes.
#pragma once

#include <string>

namespace engine {
class World;
std::string DumpWorld(const World& world);
}  // namespace engine

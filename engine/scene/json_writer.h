// Writes JSON the way scene files are written by hand: containers indented one item a line, but an
// array or object holding only plain values on one line when it fits, and an array of numbers always on
// one line, so a position reads [1, 2, 0] and not one number a line. The dump and every tool that
// writes scene JSON go through it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

std::string WriteSceneJson(const nlohmann::json& value, int indent = 1, int width = 100);

}  // namespace engine

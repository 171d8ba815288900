// The naming rule of pickable objects: a scene object's name reads as an integer when the whole name is
// the text of a 32-bit signed decimal integer, with an optional sign and white space around it
// ("12", " 7 ", "+3", "-1"). "block", "Box", "" and "3a" do not.
#pragma once

#include <optional>
#include <string_view>

std::optional<int> ParseIntegerName(std::string_view name);

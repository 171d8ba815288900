// Finds the line and column of a JSON pointer in a file's text, for error messages. The parsed
// document does not keep positions, so on an error the text is scanned once more, counting characters.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct TextPosition {
  int line = 0;    // 1-based; 0 when unknown
  int column = 0;  // 1-based
};

// One key as a JSON pointer token ("a/b" -> "a~1b", "~" -> "~0").
std::string JsonPointerToken(const std::string& key);

TextPosition LocateJsonPointer(const std::string& text, const std::string& pointer);
TextPosition PositionOfOffset(const std::string& text, std::size_t offset);

}  // namespace engine

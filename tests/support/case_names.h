// Test names made from a case's text, for value-parameterised suites whose cases are texts (dates,
// numbers, rectangles as typed). A name must be letters, digits and underscores and stay the same from
// one listing to the next, so `ctest -R NAME` and `--rerun-failed` find the same case again.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>

namespace test_support {

// "3_12_23_2026_2_39_11_PM" for case 3, "12/23/2026 2:39:11 PM", "0_empty" for an empty text: the index
// keeps cases apart whose texts differ only in punctuation.
inline std::string CaseName(std::size_t index, const std::string& text) {
  std::string name = std::to_string(index) + (text.empty() ? "_empty" : "_");
  for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace test_support

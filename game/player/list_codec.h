// Lists kept in the preference store as one text value, elements joined by "~" in list order. The
// codec is generic over the element type; the game stores integer lists only. Reading is strict: a
// piece that is not a whole element (an empty piece between two separators included) fails the read
// with a ListFormatError naming the key and the piece, and nothing is repaired here. Callers decide
// what to do with a damaged list (the player store's progress readers keep what can be read).
// Failures come back as values, never as exceptions: the codec runs inside frame hooks, and nothing
// between a hook and main would catch one.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace Services {

// A stored list with a piece that is not a valid element: where, and the line that says so.
struct ListFormatError {
  ListFormatError(std::string key, std::size_t index, std::string piece, const char* expected)
      : key(std::move(key)),
        index(index),
        piece(std::move(piece)),
        message(Describe(this->key, index, this->piece, expected)) {}
  const char* what() const { return message.c_str(); }

  std::string key;
  std::size_t index;  // 0-based position of the bad piece
  std::string piece;
  std::string message;

 private:
  static std::string Describe(const std::string& key, std::size_t index, const std::string& piece,
                              const char* expected) {
    // The piece comes from a file: keep the line short whatever it holds.
    std::string shown = piece.size() > 24 ? piece.substr(0, 24) + "..." : piece;
    return "preference '" + key + "': entry " + std::to_string(index) + " ('" + shown + "') is not " + expected;
  }
};

// A list read: the elements, or the first piece that is not one (the list is empty then).
template <class T>
struct [[nodiscard]] ListRead {
  std::vector<T> list;
  std::optional<ListFormatError> error;
  bool Ok() const { return !error.has_value(); }
};

template <class T, class Enable = void>
struct ListElement;

template <class I>
struct ListElement<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static constexpr const char* expected = "an integer";
  static constexpr bool mayHoldSeparator = false;
  static std::string ToText(I value) { return std::to_string(value); }
  // Plain decimal with an optional leading sign; no blanks, no overflow.
  static std::optional<I> FromText(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
      text.remove_prefix(1);
      if (!text.empty() && text.front() == '-') return std::nullopt;  // one sign at most
    }
    if (text.empty() || text.front() == '+') return std::nullopt;
    I value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
  }
};

template <class F>
struct ListElement<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static constexpr const char* expected = "a number";
  static constexpr bool mayHoldSeparator = false;
  static std::string ToText(F value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest exact form
    return error == std::errc() ? std::string(buffer, end) : std::string();
  }
  static std::optional<F> FromText(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
      text.remove_prefix(1);
      if (!text.empty() && text.front() == '-') return std::nullopt;  // one sign at most
    }
    if (text.empty() || text.front() == '+') return std::nullopt;
    F value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
  }
};

template <>
struct ListElement<std::string> {
  static constexpr const char* expected = "a text";
  static constexpr bool mayHoldSeparator = true;
  static std::string ToText(const std::string& value) { return value; }
  static std::optional<std::string> FromText(std::string_view text) { return std::string(text); }
};

namespace list_codec {

inline constexpr std::string_view kBreak = "~";
inline constexpr const char* kSeparatorInElement = "Invalid input. Input contain '~'.";

// The stored text of `value`; nothing when a text element holds the separator (the reason is
// kSeparatorInElement, the only way a join fails).
template <class T>
[[nodiscard]] std::optional<std::string> Join(const std::vector<T>& value) {
  if constexpr (ListElement<T>::mayHoldSeparator) {
    for (const T& element : value)
      if (ListElement<T>::ToText(element).find(kBreak) != std::string::npos) return std::nullopt;
  }
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (i > 0) text += kBreak;
    text += ListElement<T>::ToText(value[i]);
  }
  return text;
}

// Every piece between separators, empty ones kept. The pieces point into `text`; splitting a
// temporary string would leave them pointing at freed memory, so that does not compile.
std::vector<std::string_view> Split(std::string&& text) = delete;
inline std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(kBreak, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + kBreak.size();
  }
}

// The list stored as `text` under `key`; the empty text is the empty list. The error names the
// first piece that is not an element.
template <class T>
ListRead<T> Parse(const std::string& key, std::string_view text) {
  ListRead<T> read;
  if (text.empty()) return read;
  auto pieces = Split(text);
  read.list.reserve(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    auto element = ListElement<T>::FromText(pieces[i]);
    if (!element) {
      read.list.clear();
      read.error.emplace(key, i, std::string(pieces[i]), ListElement<T>::expected);
      return read;
    }
    read.list.push_back(std::move(*element));
  }
  return read;
}

}  // namespace list_codec

}  // namespace Services

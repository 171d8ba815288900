/*
 * Turns a JSON pointer into a line and column by running the JSON library's event parser over the
 * text again. The iterators handed to the parser count the characters it takes, while the handler
 * keeps a stack of open containers from which it rebuilds the pointer of the current place. When
 * that equals the target, the handler notes the count and stops the scan. The count is then
 * converted to a line and column by walking the text from its start.
 */
#include "engine/scene/json_location.h"

#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

namespace engine {
namespace {

// An input iterator that counts how many characters the parser has taken.
struct CountingIterator {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;
  const char* p;
  // Points at one counter outside the iterator, because the parser works on copies; a count held
  // by value would be lost with the copy.
  std::size_t* consumed;
  reference operator*() const { return *p; }
  CountingIterator& operator++() {
    ++p;
    ++*consumed;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator old = *this;
    ++*this;
    return old;
  }
  bool operator==(const CountingIterator& o) const { return p == o.p; }
  bool operator!=(const CountingIterator& o) const { return p != o.p; }
};

class Locator : public nlohmann::json_sax<nlohmann::json> {
 public:
  Locator(const std::string& target, const std::size_t* consumed) : target(target), consumed(consumed) {}
  // Stays npos when the scan ends without a match, including when malformed text stops it first.
  std::size_t found = std::string::npos;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    // The container's own place is tested before its frame is pushed, while the pointer still ends
    // at the container and not inside it.
    if (!Value()) return false;
    stack.push_back({false, 0, {}, 0});
    return true;
  }
  bool key(string_t& k) override {
    // A member is matched at its key, before its value is parsed, so Value() has no need to
    // compare the values of members.
    stack.back().key = k;
    if (Current() == target) return Found();
    return true;
  }
  bool end_object() override {
    stack.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    if (!Value()) return false;
    stack.push_back({true, 0, {}, 0});
    return true;
  }
  bool end_array() override {
    stack.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  struct Frame {
    bool array;
    std::size_t index;  // of the element being read
    std::string key;
    std::size_t next = 0;
  };
  std::string Current() const {
    std::string p;
    for (const Frame& f : stack) p += "/" + (f.array ? std::to_string(f.index) : JsonPointerToken(f.key));
    return p;
  }
  // A value starts: it is the target when the pointer of its place matches.
  bool Value() {
    // A value that starts in an array takes the next index: in [5, 7] the 7 gets index 1 and so
    // the pointer "/1".
    if (!stack.empty() && stack.back().array) {
      stack.back().index = stack.back().next++;
      if (Current() == target) return Found();
    } else if (stack.empty() && target.empty()) {
      return Found();
    }
    return true;
  }
  bool Found() {
    found = *consumed;
    return false;  // stop the scan
  }
  const std::string& target;
  const std::size_t* consumed;
  std::vector<Frame> stack;
};

}  // namespace

// Works in one pass, so the '~' written for a '/' is not escaped again: "~/" gives "~0~1".
std::string JsonPointerToken(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

TextPosition PositionOfOffset(const std::string& text, std::size_t offset) {
  TextPosition pos{1, 1};
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++pos.line;
      pos.column = 1;
    } else {
      ++pos.column;
    }
  }
  return pos;
}

TextPosition LocateJsonPointer(const std::string& text, const std::string& pointer) {
  std::size_t consumed = 0;
  Locator locator(pointer, &consumed);
  CountingIterator first{text.data(), &consumed};
  CountingIterator last{text.data() + text.size(), &consumed};
  nlohmann::json::sax_parse(first, last, &locator, nlohmann::json::input_format_t::json, false);
  if (locator.found == std::string::npos) return {};
  // The parser has read one token past the start of the value; step back over white space to the token.
  std::size_t at = locator.found;
  while (at > 0 && at <= text.size() && std::isspace(static_cast<unsigned char>(text[at - 1]))) --at;
  return PositionOfOffset(text, at > 0 ? at - 1 : 0);
}

}  // namespace engine

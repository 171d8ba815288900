// Parsing JSON text into a document with every failure of the parser reported the same way. The
// library throws its syntax error with a position, but a number beyond double's range ("1e400")
// comes as another exception without one; a reader that catches only the first lets the second end
// the program. Here the parser's own error callback records the place and the reason of either, and
// nothing is thrown.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonParseFailure {
  std::size_t offset = 0;  // 0-based offset of the character where the parser stopped
  std::string reason;      // the library's reason without its code and position prefix
};

namespace detail {

// The library's own document builder, with the error callback taken over.
template <class Json>
class CheckedDomBuilder {
 public:
  using number_integer_t = typename Json::number_integer_t;
  using number_unsigned_t = typename Json::number_unsigned_t;
  using number_float_t = typename Json::number_float_t;
  using string_t = typename Json::string_t;
  using binary_t = typename Json::binary_t;

  explicit CheckedDomBuilder(Json& out) : dom(out, false) {}
  std::optional<JsonParseFailure> failure;

  bool null() { return dom.null(); }
  bool boolean(bool v) { return dom.boolean(v); }
  bool number_integer(number_integer_t v) { return dom.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return dom.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& s) { return dom.number_float(v, s); }
  bool string(string_t& v) { return dom.string(v); }
  bool binary(binary_t& v) { return dom.binary(v); }
  bool start_object(std::size_t n) { return dom.start_object(n); }
  bool key(string_t& v) { return dom.key(v); }
  bool end_object() { return dom.end_object(); }
  bool start_array(std::size_t n) { return dom.start_array(n); }
  bool end_array() { return dom.end_array(); }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    std::string reason = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." -> "syntax error ..."
    if (auto code = reason.find("] "); code != std::string::npos) reason = reason.substr(code + 2);
    if (reason.rfind("parse error", 0) == 0)
      if (auto colon = reason.find(": "); colon != std::string::npos) reason = reason.substr(colon + 2);
    // A syntax error is placed at the character that broke it; a number too large at its first digit.
    std::size_t offset = position > 0 ? position - 1 : 0;
    if (e.id == kNumberOverflow && token.size() <= position) offset = position - token.size();
    failure = JsonParseFailure{offset, reason};
    return false;
  }

 private:
  static constexpr int kNumberOverflow = 406;  // the library's code for "number overflow parsing"
  nlohmann::detail::json_sax_dom_parser<Json> dom;
};

}  // namespace detail

// Fills `out` from `text` (the whole text must be one JSON value); on failure `out` is null and the
// failure says where and why.
template <class Json>
std::optional<JsonParseFailure> ParseJsonText(const std::string& text, Json& out) {
  out = Json();
  detail::CheckedDomBuilder<Json> builder(out);
  bool ok = Json::sax_parse(text, &builder, Json::input_format_t::json, true);
  if (ok && !builder.failure) return std::nullopt;
  out = Json();
  if (!builder.failure) builder.failure = JsonParseFailure{0, "not valid JSON"};
  return builder.failure;
}

}  // namespace engine

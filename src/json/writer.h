// Writer: JSON text in the one form the whole system writes.
//
// UTF-8 is written unescaped (invalid bytes become U+FFFD); control characters
// are escaped. Floats take their shortest form that reads back as the same
// value, with ".0" on whole numbers (a 32-bit float by the 32-bit rule, so
// 2.6f writes "2.6"); NaN and infinities write null. Compact form has no
// blanks; pretty form indents two spaces per level.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace json {

class Writer {
 public:
  explicit Writer(bool pretty = false) : pretty_(pretty) {}

  void null();
  void boolean(bool value);
  void integer(std::int64_t value);
  void unsigned_integer(std::uint64_t value);
  void floating(double value);
  void floating32(float value);
  void string(std::string_view value);
  void generic(const nlohmann::json& value);
  void generic(const nlohmann::ordered_json& value);

  void begin_array();
  void end_array();
  void begin_object();
  void key(std::string_view name);
  void end_object();

  std::string take() { return std::move(out_); }

 private:
  void before_value();
  void newline_and_indent();
  void close(char bracket);
  template <class BasicJson>
  void write_generic(const BasicJson& value);

  bool pretty_;
  std::string out_;
  // One entry per open container: whether it has an element yet.
  std::vector<bool> has_element_;
  bool after_key_ = false;
};

// The shortest decimal text of value that reads back as the same double.
std::string format_double(double value);
std::string format_float(float value);

}  // namespace json

// Source: the values of one JSON document, pulled one token at a time.
//
// Records, lists and scalars are read straight from a Source, so the same
// reading code serves JSON text (with line and column in its errors) and JSON
// values already parsed (command arguments). Every failure is thrown as
// ReadError inside this module and handed out as a Result by the entry points
// of json/json.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace json {

// Nesting deeper than this fails instead of exhausting the stack.
inline constexpr int kMaxDepth = 128;

struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Kind { Null, Bool, Number, String, Array, Object };

struct Number {
  enum class Form { Unsigned, Signed, Float } form = Form::Unsigned;
  std::uint64_t as_unsigned = 0;  // Form::Unsigned
  std::int64_t as_signed = 0;     // Form::Signed: always negative
  double as_float = 0;            // Form::Float; also set for the integer forms
};

class Source {
 public:
  virtual ~Source() = default;

  // The kind of the next value, without consuming it.
  virtual Kind peek() = 0;

  // Each consumes the next value, which must be of the named kind.
  virtual void read_null() = 0;
  virtual bool read_bool() = 0;
  virtual Number read_number() = 0;
  virtual std::string read_string() = 0;

  // Containers: begin_*() consumes the opening; next_item() / next_key()
  // step to the next element and return false once the container is closed.
  virtual void begin_array() = 0;
  virtual bool next_item() = 0;
  virtual void begin_object() = 0;
  virtual bool next_key(std::string& key) = 0;

  // Consumes the next value, whatever it is.
  virtual void skip_value() = 0;

  // Consumes the next value, which must be an array of integers from 0 to
  // 255, straight into bytes: no value is built per element. Its errors are
  // those of reading a std::vector<std::uint8_t> element by element.
  virtual std::vector<std::uint8_t> read_byte_array();

  // Text appended to an error raised at the current place (" at line 3
  // column 7" for text; empty for parsed values).
  virtual std::string where() const = 0;
};

// The next value as a generic JSON value (objects keyed in byte order; a
// repeated key keeps its last value).
nlohmann::json read_generic(Source& source);

// Consumes the next value and describes it the way mismatch errors name what
// they found: null, boolean `true`, integer `5`, floating point `5.0`,
// string "text", sequence, map.
std::string describe_next(Source& source);

[[noreturn]] void throw_invalid_type(Source& source, const std::string& expected);

}  // namespace json

/*
 * Operations on whole values, built on the virtual pull interface alone, so JSON text and parsed
 * values share them. They call peek() and then the matching read, since a typed read of the wrong
 * kind throws. The typed reads in turn report a mismatch through throw_invalid_type(), which uses
 * describe_next() to name what was found.
 */
#include "json/source.h"

#include "json/codec.h"
#include "json/writer.h"

namespace json {

std::vector<std::uint8_t> Source::read_byte_array() {
  // Checked here so that the error names what the byte vector's codec expects; begin_array() would
  // report its own wording.
  if (peek() != Kind::Array) throw_invalid_type(*this, Codec<std::vector<std::uint8_t>>::expected());
  std::vector<std::uint8_t> bytes;
  begin_array();
  while (next_item()) bytes.push_back(Codec<std::uint8_t>::read(*this));
  return bytes;
}

// Recurses once per level of nesting; the depth check in begin_array() and begin_object() is what
// bounds the stack.
nlohmann::json read_generic(Source& source) {
  switch (source.peek()) {
    case Kind::Null:
      source.read_null();
      return nullptr;
    case Kind::Bool: return source.read_bool();
    case Kind::Number: {
      const Number number = source.read_number();
      switch (number.form) {
        case Number::Form::Unsigned: return number.as_unsigned;
        case Number::Form::Signed: return number.as_signed;
        case Number::Form::Float: return number.as_float;
      }
      return nullptr;
    }
    case Kind::String: return source.read_string();
    case Kind::Array: {
      nlohmann::json items = nlohmann::json::array();
      source.begin_array();
      while (source.next_item()) items.push_back(read_generic(source));
      return items;
    }
    case Kind::Object: {
      nlohmann::json members = nlohmann::json::object();
      source.begin_object();
      std::string key;
      while (source.next_key(key)) members[key] = read_generic(source);
      return members;
    }
  }
  return nullptr;
}

std::string describe_next(Source& source) {
  switch (source.peek()) {
    case Kind::Null:
      source.read_null();
      return "null";
    case Kind::Bool: return source.read_bool() ? "boolean `true`" : "boolean `false`";
    case Kind::Number: {
      const Number number = source.read_number();
      switch (number.form) {
        case Number::Form::Unsigned: return "integer `" + std::to_string(number.as_unsigned) + "`";
        case Number::Form::Signed: return "integer `" + std::to_string(number.as_signed) + "`";
        case Number::Form::Float: return "floating point `" + format_double(number.as_float) + "`";
      }
      return "number";
    }
    case Kind::String: {
      Writer quoted;
      // The writer adds the quotes and escapes, so a found a"b is shown as string "a\"b".
      quoted.string(source.read_string());
      return "string " + quoted.take();
    }
    case Kind::Array:
      source.skip_value();
      return "sequence";
    case Kind::Object:
      source.skip_value();
      return "map";
  }
  return "value";
}

void throw_invalid_type(Source& source, const std::string& expected) {
  // Describing the value consumes it, so a malformed one raises its own syntax error here instead
  // of the mismatch.
  throw ReadError("invalid type: " + describe_next(source) + ", expected " + expected);
}

}  // namespace json

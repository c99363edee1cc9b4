// Codec<T>: how one C++ type is read from a Source and written to a Writer.
//
// Scalars, strings, std::optional, std::vector, std::map<std::string, T> and
// generic nlohmann::json values are covered here; records get theirs from
// json/record.h. A value of the wrong JSON type is never coerced: "5" is not
// an integer, 5.0 is not an integer, null is not a string.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/source.h"
#include "json/writer.h"

namespace json {

template <class T, class Enable = void>
struct Codec;

template <>
struct Codec<bool> {
  static std::string expected() { return "a boolean"; }
  static bool read(Source& source) {
    if (source.peek() != Kind::Bool) throw_invalid_type(source, expected());
    return source.read_bool();
  }
  static void write(Writer& out, bool value) { out.boolean(value); }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string expected() {
    return std::string(std::is_signed_v<T> ? "i" : "u") + std::to_string(8 * sizeof(T));
  }
  static T read(Source& source) {
    if (source.peek() != Kind::Number) throw_invalid_type(source, expected());
    const Number number = source.read_number();
    switch (number.form) {
      case Number::Form::Unsigned:
        if (number.as_unsigned > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
          out_of_range(std::to_string(number.as_unsigned));
        }
        return static_cast<T>(number.as_unsigned);
      case Number::Form::Signed:
        if (std::is_unsigned_v<T> || number.as_signed < static_cast<std::int64_t>(std::numeric_limits<T>::min())) {
          out_of_range(std::to_string(number.as_signed));
        }
        return static_cast<T>(number.as_signed);
      case Number::Form::Float: break;
    }
    throw ReadError("invalid type: floating point `" + format_double(number.as_float) + "`, expected " + expected());
  }
  static void write(Writer& out, T value) {
    if constexpr (std::is_signed_v<T>) {
      out.integer(value);
    } else {
      out.unsigned_integer(value);
    }
  }

 private:
  [[noreturn]] static void out_of_range(const std::string& number) {
    throw ReadError("invalid value: integer `" + number + "`, expected " + expected());
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string expected() { return sizeof(T) == 4 ? "f32" : "f64"; }
  static T read(Source& source) {
    if (source.peek() != Kind::Number) throw_invalid_type(source, expected());
    const double read = source.read_number().as_float;
    if constexpr (sizeof(T) == 4) {
      // From half a unit above the largest float on, a number rounds to an
      // infinity, which the writer turns into null: the stored text would
      // never read again.
      constexpr double kFirstOverflowing = 0x1.ffffffp127;
      if (std::isfinite(read) && std::fabs(read) >= kFirstOverflowing) {
        throw ReadError("invalid value: floating point `" + format_double(read) + "`, expected " + expected());
      }
    }
    return static_cast<T>(read);
  }
  static void write(Writer& out, T value) {
    if constexpr (sizeof(T) == 4) {
      out.floating32(value);
    } else {
      out.floating(static_cast<double>(value));
    }
  }
};

template <>
struct Codec<std::string> {
  static std::string expected() { return "a string"; }
  static std::string read(Source& source) {
    if (source.peek() != Kind::String) throw_invalid_type(source, expected());
    return source.read_string();
  }
  static void write(Writer& out, const std::string& value) { out.string(value); }
};

template <class T>
struct Codec<std::optional<T>> {
  static std::string expected() { return "option"; }
  static std::optional<T> read(Source& source) {
    if (source.peek() == Kind::Null) {
      source.read_null();
      return std::nullopt;
    }
    return Codec<T>::read(source);
  }
  static void write(Writer& out, const std::optional<T>& value) {
    if (value) {
      Codec<T>::write(out, *value);
    } else {
      out.null();
    }
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static std::string expected() { return "a sequence"; }
  static std::vector<T> read(Source& source) {
    if (source.peek() != Kind::Array) throw_invalid_type(source, expected());
    std::vector<T> items;
    source.begin_array();
    while (source.next_item()) items.push_back(Codec<T>::read(source));
    return items;
  }
  static void write(Writer& out, const std::vector<T>& items) {
    out.begin_array();
    for (const T& item : items) Codec<T>::write(out, item);
    out.end_array();
  }
};

// Bytes are read by the source itself, which may do it without a value per element.
template <>
struct Codec<std::vector<std::uint8_t>> {
  static std::string expected() { return "a sequence"; }
  static std::vector<std::uint8_t> read(Source& source) { return source.read_byte_array(); }
  static void write(Writer& out, const std::vector<std::uint8_t>& bytes) {
    out.begin_array();
    for (const std::uint8_t byte : bytes) out.unsigned_integer(byte);
    out.end_array();
  }
};

// Keys are written in byte order, the order of std::map<std::string, T>.
template <class T>
struct Codec<std::map<std::string, T>> {
  static std::string expected() { return "a map"; }
  static std::map<std::string, T> read(Source& source) {
    if (source.peek() != Kind::Object) throw_invalid_type(source, expected());
    std::map<std::string, T> entries;
    source.begin_object();
    std::string key;
    while (source.next_key(key)) entries.insert_or_assign(key, Codec<T>::read(source));
    return entries;
  }
  static void write(Writer& out, const std::map<std::string, T>& entries) {
    out.begin_object();
    for (const auto& [key, value] : entries) {
      out.key(key);
      Codec<T>::write(out, value);
    }
    out.end_object();
  }
};

// Any JSON value; objects keep their keys in byte order.
template <>
struct Codec<nlohmann::json> {
  static std::string expected() { return "any valid JSON value"; }
  static nlohmann::json read(Source& source) { return read_generic(source); }
  static void write(Writer& out, const nlohmann::json& value) { out.generic(value); }
};

}  // namespace json

// Converting one JSON argument value into the C++ type a command takes.
//
// Decode<T>::from(json) returns the value or throws TypeMismatch with the
// reader's description of what was found and what was expected, e.g.
// "invalid type: string \"5\", expected i32". Integers must be written without
// fraction or exponent and fit the type; no value is coerced from another type.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace ipc {

struct TypeMismatch : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How a found value is named in a mismatch: null, boolean `true`,
// integer `5`, floating point `5.0`, string "5", sequence, map.
std::string describe_found(const nlohmann::json& value);

[[noreturn]] void throw_invalid_type(const nlohmann::json& found, const std::string& expected);

template <class T, class Enable = void>
struct Decode;

template <>
struct Decode<std::string> {
  static std::string expected() { return "a string"; }
  static std::string from(const nlohmann::json& value) {
    if (!value.is_string()) throw_invalid_type(value, expected());
    return value.get<std::string>();
  }
};

template <>
struct Decode<bool> {
  static std::string expected() { return "a boolean"; }
  static bool from(const nlohmann::json& value) {
    if (!value.is_boolean()) throw_invalid_type(value, expected());
    return value.get<bool>();
  }
};

template <class T>
struct Decode<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string expected() {
    return std::string(std::is_signed_v<T> ? "i" : "u") + std::to_string(8 * sizeof(T));
  }
  static T from(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
      const auto number = value.get<std::uint64_t>();
      if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) out_of_range(std::to_string(number));
      return static_cast<T>(number);
    }
    if (value.is_number_integer()) {
      const auto number = value.get<std::int64_t>();
      if (number < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          (number > 0 && static_cast<std::uint64_t>(number) > std::numeric_limits<T>::max())) {
        out_of_range(std::to_string(number));
      }
      return static_cast<T>(number);
    }
    throw_invalid_type(value, expected());
  }

 private:
  [[noreturn]] static void out_of_range(const std::string& number) {
    throw TypeMismatch("invalid value: integer `" + number + "`, expected " + expected());
  }
};

template <class T>
struct Decode<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string expected() { return sizeof(T) == 4 ? "f32" : "f64"; }
  static T from(const nlohmann::json& value) {
    if (!value.is_number()) throw_invalid_type(value, expected());
    return value.get<T>();
  }
};

template <class T>
struct Decode<std::optional<T>> {
  static std::string expected() { return "option"; }
  static std::optional<T> from(const nlohmann::json& value) {
    if (value.is_null()) return std::nullopt;
    return Decode<T>::from(value);
  }
};

template <class T>
struct Decode<std::vector<T>> {
  static std::string expected() { return "a sequence"; }
  static std::vector<T> from(const nlohmann::json& value) {
    if (!value.is_array()) throw_invalid_type(value, expected());
    std::vector<T> items;
    items.reserve(value.size());
    for (const auto& item : value) items.push_back(Decode<T>::from(item));
    return items;
  }
};

template <class T>
struct Decode<std::map<std::string, T>> {
  static std::string expected() { return "a map"; }
  static std::map<std::string, T> from(const nlohmann::json& value) {
    if (!value.is_object()) throw_invalid_type(value, expected());
    std::map<std::string, T> entries;
    for (const auto& [key, item] : value.items()) entries.emplace(key, Decode<T>::from(item));
    return entries;
  }
};

}  // namespace ipc

// Records: C++ structs read from and written to JSON objects, declared once.
//
// A record describes its fields in declaration order by specialising
// json::Record:
//
//   template <>
//   struct json::Record<Sample> {
//     static constexpr std::string_view name = "Sample";
//     static constexpr auto fields = std::make_tuple(
//         json::required("name", &Sample::name),      // missing: "missing field `name`"
//         json::defaulted("count", &Sample::count),   // missing: the struct's own default
//         json::optional("note", &Sample::note));     // missing or null: std::nullopt
//   };
//
// Reading matches keys exactly, ignores unknown keys, refuses a repeated key
// ("duplicate field `name`") and also accepts the field values as a JSON array
// in declaration order; an array too short for a field that needs a value
// fails with that field's position ("invalid length 2, expected struct Sample
// with 5 elements"). Writing emits the keys in declaration order, an absent
// optional as null.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "json/codec.h"

namespace json {

template <class T>
struct Record;

enum class Presence { Required, Defaulted, Optional };

template <class Owner, class T>
struct Field {
  std::string_view key;
  T Owner::*member;
  Presence presence;
  using Type = T;
};

template <class Owner, class T>
constexpr Field<Owner, T> required(std::string_view key, T Owner::*member) {
  return {key, member, Presence::Required};
}

template <class Owner, class T>
constexpr Field<Owner, T> defaulted(std::string_view key, T Owner::*member) {
  return {key, member, Presence::Defaulted};
}

template <class Owner, class T>
constexpr Field<Owner, std::optional<T>> optional(std::string_view key, std::optional<T> Owner::*member) {
  return {key, member, Presence::Optional};
}

template <class T>
concept IsRecord = requires {
  Record<T>::name;
  Record<T>::fields;
};

template <IsRecord T>
struct Codec<T> {
  static constexpr std::size_t kFieldCount = std::tuple_size_v<std::remove_const_t<decltype(Record<T>::fields)>>;

  static std::string expected() { return "struct " + std::string(Record<T>::name); }

  static T read(Source& source) {
    switch (source.peek()) {
      case Kind::Object: return read_object(source);
      case Kind::Array: return read_array(source);
      default: throw_invalid_type(source, expected());
    }
  }

  static void write(Writer& out, const T& record) {
    out.begin_object();
    std::apply(
        [&](const auto&... field) {
          ((out.key(field.key), Codec<typename std::decay_t<decltype(field)>::Type>::write(out, record.*field.member)),
           ...);
        },
        Record<T>::fields);
    out.end_object();
  }

 private:
  template <std::size_t I>
  static const auto& field() {
    return std::get<I>(Record<T>::fields);
  }

  template <std::size_t I>
  static void read_field(Source& source, T& record) {
    using Type = typename std::decay_t<decltype(field<I>())>::Type;
    record.*(field<I>().member) = Codec<Type>::read(source);
  }

  // Reads the value of the field at index into record; false when no field has that index.
  template <std::size_t... I>
  static void read_field_at(std::size_t index, Source& source, T& record, std::index_sequence<I...>) {
    static_cast<void>(((index == I ? (read_field<I>(source, record), true) : false) || ...));
  }

  static std::size_t index_of(std::string_view key) {
    static constexpr auto keys = std::apply(
        [](const auto&... field) { return std::array<std::string_view, kFieldCount>{field.key...}; },
        Record<T>::fields);
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      if (keys[i] == key) return i;
    }
    return kFieldCount;
  }

  static T read_object(Source& source) {
    T record{};
    std::array<bool, kFieldCount> seen{};
    source.begin_object();
    std::string key;
    while (source.next_key(key)) {
      const std::size_t index = index_of(key);
      if (index == kFieldCount) {
        source.skip_value();
        continue;
      }
      if (seen[index]) throw ReadError("duplicate field `" + key + "`");
      seen[index] = true;
      read_field_at(index, source, record, std::make_index_sequence<kFieldCount>());
    }
    std::apply(
        [&](const auto&... field) {
          std::size_t index = 0;
          ((field.presence == Presence::Required && !seen[index] ? throw_missing(field.key) : void(), ++index), ...);
        },
        Record<T>::fields);
    return record;
  }

  static T read_array(Source& source) {
    T record{};
    source.begin_array();
    bool ended = false;
    read_elements(source, record, ended, std::make_index_sequence<kFieldCount>());
    if (!ended && source.next_item()) {
      std::size_t length = kFieldCount;
      do {
        source.skip_value();
        ++length;
      } while (source.next_item());
      throw ReadError("invalid length " + std::to_string(length) + ", expected fewer elements in array");
    }
    return record;
  }

  template <std::size_t... I>
  static void read_elements(Source& source, T& record, bool& ended, std::index_sequence<I...>) {
    (read_element<I>(source, record, ended), ...);
  }

  // Reads element I unless the array has ended. Once it has, defaulted fields
  // take their defaults and the first field that needs a value fails with its
  // own position, so a short array names the field it lacks.
  template <std::size_t I>
  static void read_element(Source& source, T& record, bool& ended) {
    if (!ended && source.next_item()) {
      read_field<I>(source, record);
      return;
    }
    ended = true;
    if (field<I>().presence != Presence::Defaulted) {
      throw ReadError("invalid length " + std::to_string(I) + ", expected " + expected() + " with " +
                      std::to_string(kFieldCount) + (kFieldCount == 1 ? " element" : " elements"));
    }
  }

  [[noreturn]] static void throw_missing(std::string_view key) {
    throw ReadError("missing field `" + std::string(key) + "`");
  }
};

}  // namespace json

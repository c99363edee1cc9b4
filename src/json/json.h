// Reading and writing records and values as JSON.
//
//   json::from_text<T>(text)    strict reader of JSON text; errors end in
//                               " at line {} column {}"
//   json::from_value<T>(value)  the same rules over an already parsed value
//   json::to_text(value)        compact JSON, as replies and stored columns use
//   json::to_pretty_text(value) two-space indented JSON, as prompts use
//
// T is anything json::Codec knows: scalars, strings, optionals, vectors, maps
// with text keys, generic nlohmann::json values and records (json/record.h).
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"
#include "json/codec.h"
#include "json/record.h"
#include "json/text_source.h"
#include "json/value_source.h"
#include "json/writer.h"

namespace json {

template <class T>
Result<T> from_text(std::string_view text) {
  TextSource source(text);
  try {
    T value = Codec<T>::read(source);
    source.finish();
    return value;
  } catch (const ReadError& failure) {
    return error(failure.what() + source.where());
  }
}

template <class T>
Result<T> from_value(const nlohmann::json& value) {
  ValueSource source(value);
  try {
    return Codec<T>::read(source);
  } catch (const ReadError& failure) {
    return error(failure.what());
  }
}

template <class T>
std::string to_text(const T& value) {
  Writer out;
  Codec<T>::write(out, value);
  return out.take();
}

template <class T>
std::string to_pretty_text(const T& value) {
  Writer out(/*pretty=*/true);
  Codec<T>::write(out, value);
  return out.take();
}

// A generic value from strict JSON text, nesting bounded.
inline Result<nlohmann::json> parse(std::string_view text) { return from_text<nlohmann::json>(text); }

}  // namespace json

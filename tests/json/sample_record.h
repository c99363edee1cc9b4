// A small record that uses every kind of field the readers support.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace testing_support {

struct Item {
  std::string label;
  double weight = 0;
};

struct Sample {
  std::string name;
  // Not zero, so a count the input left out (7) can be told from one that was read as 0.
  std::int32_t count = 7;
  std::optional<std::string> note;
  std::vector<Item> items;
  float ratio = 0;
};

}  // namespace testing_support

template <>
struct json::Record<testing_support::Item> {
  // A constant of the specialization, not a member of Item, so it takes no room in the record
  // itself.
  static constexpr std::string_view name = "Item";
  static constexpr auto fields = std::make_tuple(json::required("label", &testing_support::Item::label),
                                                 json::defaulted("weight", &testing_support::Item::weight));
};

// Must be declared before the first use of json::Record for Sample, as the language requires of
// explicit specializations; the same holds for Item above.
template <>
struct json::Record<testing_support::Sample> {
  static constexpr std::string_view name = "Sample";
  // The order of this tuple is the order of the keys in written text, and writer_test.cpp compares
  // that text whole.
  static constexpr auto fields = std::make_tuple(json::required("name", &testing_support::Sample::name),
                                                 json::defaulted("count", &testing_support::Sample::count),
                                                 json::optional("note", &testing_support::Sample::note),
                                                 json::defaulted("items", &testing_support::Sample::items),
                                                 json::defaulted("ratio", &testing_support::Sample::ratio));
};

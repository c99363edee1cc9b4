// Question banks: the ordered interview questions prepared for a role or for
// one interview round, stored in the database as one compact JSON array.
// InterviewQuestion is read strictly where a list crosses the command bridge;
// parse_questions_json reads stored banks and the AI service's question lists
// leniently. All functions are pure and safe to call from any thread.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "json/record.h"

namespace ai {

struct InterviewQuestion {
  std::string id;
  std::string category;  // screening, deep_dive or behavioral when generated; not enforced
  std::string text_en;
  std::string text_ar;
  std::string rubric_en;
  std::string rubric_ar;
  std::string focus_area;
  std::string expected_depth;  // 5_min, 10_min or 20_min when generated; not enforced
  std::vector<std::string> follow_up_probes;
  std::string resume_connection;

  bool operator==(const InterviewQuestion&) const = default;
};

// The stored form of a bank: a compact JSON array of the questions, every
// object with all ten keys, Arabic written as UTF-8. An empty bank is "[]".
Result<std::string> questions_to_json(const std::vector<InterviewQuestion>& questions);

// Reads a bank from a top-level array, or from the first present of the keys
// questions, question_bank and data of a top-level object. Picked texts come
// back trimmed; a missing category, rubric_en or id gets "general",
// "1-5 scoring rubric" or q{position from 1}. Fails as a whole (no partial
// list) on the first unusable item, on an item without English text and on an
// empty list.
Result<std::vector<InterviewQuestion>> parse_questions_json(std::string_view text);

// The first of keys whose value in object is a non-blank string (returned
// trimmed) or a number (returned as our JSON writer prints it). Other values
// are passed over. Nothing when object is no object.
std::optional<std::string> pick_str(const nlohmann::json& object, std::initializer_list<std::string_view> keys);

// Like pick_str, but an array or object value is returned as pretty JSON
// (two-space indentation, object keys in byte order) and numbers are passed
// over.
std::optional<std::string> pick_rubric(const nlohmann::json& object, const std::array<std::string_view, 3>& keys);

// The rubric for language ("en" or "ar") inside object's nested `rubric`
// object, under the keys {language}, text_{language} or {language}_text.
std::optional<std::string> pick_nested_rubric(const nlohmann::json& object, std::string_view language);

}  // namespace ai

template <>
struct json::Record<ai::InterviewQuestion> {
  static constexpr std::string_view name = "InterviewQuestion";
  static constexpr auto fields = std::make_tuple(
      json::defaulted("id", &ai::InterviewQuestion::id), json::required("category", &ai::InterviewQuestion::category),
      json::required("text_en", &ai::InterviewQuestion::text_en),
      json::required("text_ar", &ai::InterviewQuestion::text_ar),
      json::required("rubric_en", &ai::InterviewQuestion::rubric_en),
      json::required("rubric_ar", &ai::InterviewQuestion::rubric_ar),
      json::defaulted("focus_area", &ai::InterviewQuestion::focus_area),
      json::defaulted("expected_depth", &ai::InterviewQuestion::expected_depth),
      json::defaulted("follow_up_probes", &ai::InterviewQuestion::follow_up_probes),
      json::defaulted("resume_connection", &ai::InterviewQuestion::resume_connection));
};

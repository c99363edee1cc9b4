/*
 * Turns loosely shaped JSON into bounded values. Lookups go through find_member, which answers
 * with a null pointer instead of failing, and the readers built on it treat that pointer as "use
 * the default". The lookups return pointers and references into the caller's document, so that
 * document must outlive them; the scores, lists and decision words are copies.
 */
#include "reports/report_readers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "json/json.h"
#include "text/text.h"

namespace reports {
namespace {

constexpr std::uint8_t kDefaultScore = 3;
constexpr std::uint64_t kLowestScore = 1;
constexpr std::uint64_t kHighestScore = 5;

// Has static storage, so member_or_null can return a reference to it.
const nlohmann::json kNull;

std::optional<double> positive_finite(const nlohmann::json* number) {
  if (number == nullptr || !number->is_number()) return std::nullopt;
  const double value = number->get<double>();
  if (!std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

const nlohmann::json* find_member(const nlohmann::json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(key);
  return found == value.end() ? nullptr : &*found;
}

const nlohmann::json& member_or_null(const nlohmann::json& value, std::string_view key) {
  const nlohmann::json* found = find_member(value, key);
  return found == nullptr ? kNull : *found;
}

std::uint8_t reply_score(const nlohmann::json* value) {
  if (value == nullptr || !value->is_number_integer()) return kDefaultScore;
  // The sign is checked before the unsigned read: -1 read as unsigned would be a huge number and
  // clamp to 5 instead of giving 3.
  if (!value->is_number_unsigned() && value->get<std::int64_t>() < 0) return kDefaultScore;
  const std::uint64_t taken = value->get<std::uint64_t>();
  // The clamp comes before the narrowing. 260 becomes 5 this way; narrowed to eight bits first it
  // would be 4.
  return static_cast<std::uint8_t>(std::clamp(taken, kLowestScore, kHighestScore));
}

std::vector<std::string> string_list(const nlohmann::json& value, std::size_t limit) {
  std::vector<std::string> items;
  if (!value.is_array()) return items;
  for (const nlohmann::json& element : value) {
    // The limit counts kept items, not elements seen: ["a", 7, " ", "b"] with limit 2 gives "a"
    // and "b".
    if (items.size() >= limit) break;
    if (!element.is_string()) continue;
    const std::string_view item = text::trim(element.get_ref<const std::string&>());
    if (!item.empty()) items.emplace_back(item);
  }
  return items;
}

ReportCategoryScore category_score(const nlohmann::json& reply, std::string_view key) {
  const nlohmann::json& category = member_or_null(reply, key);
  // A bare number is its own score: {"technical": 4} gives 4 with an empty note. An object without
  // "score" gives a null pointer here, and so 3.
  const nlohmann::json* score = category.is_object() ? find_member(category, "score") : &category;
  const nlohmann::json* note = find_member(category, "note");
  if (note == nullptr) note = find_member(category, "rationale");

  ReportCategoryScore result;
  result.score = reply_score(score);
  if (note != nullptr && note->is_string()) result.note = text::trim(note->get_ref<const std::string&>());
  return result;
}

std::string normalized_decision(std::string_view decision) {
  std::string words = text::ascii_lowercase(text::trim(decision));
  std::replace_if(words.begin(), words.end(), [](char c) { return c == '-' || c == '_'; }, ' ');
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kDecisions{{
      {"strong yes", "Strong Yes"},
      {"strong hire", "Strong Yes"},
      {"yes", "Yes"},
      {"hire", "Yes"},
      {"strong no", "Strong No"},
      {"strong no hire", "Strong No"},
  }};
  // The whole phrase must match. "Strong-No_Hire" becomes "strong no hire" and gives "Strong No",
  // but "yes, with doubts" or "strong - yes", which ends up with three blanks, falls through to
  // "No".
  for (const auto& [spoken, stored] : kDecisions) {
    if (words == spoken) return std::string(stored);
  }
  return "No";
}

std::optional<double> session_overall_score(const sessions::Session& session) {
  const Result<nlohmann::json> scores = json::parse(session.final_scores_json);
  if (!scores) return std::nullopt;
  const nlohmann::json* overall = find_member(*scores, "overall");
  // Only a missing or non-numeric "overall" leads here. {"overall": 0, "overall_score": 4} keeps
  // the 0, which then counts as no score.
  if (overall == nullptr || !overall->is_number()) overall = find_member(*scores, "overall_score");
  return positive_finite(overall);
}

}  // namespace reports

// The readers every AI report shares: they turn a model's parsed reply into
// the scores, lists and decision words that the stored report formats hold,
// and read a finished round's score back from its stored final scores.
//
// A reply is whatever JSON the model wrote; a member that is absent, of
// another type or out of range never fails a reader, it gives the stated
// default. Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sessions/session.h"

namespace reports {

// One scored category of a report: a score from 1 to 5 and a trimmed note.
struct ReportCategoryScore {
  std::uint8_t score = 3;
  std::string note;
};

// The member key of value when value is an object that has it; nothing otherwise.
const nlohmann::json* find_member(const nlohmann::json& value, std::string_view key);

// The member key of value, or null when value has no such member.
const nlohmann::json& member_or_null(const nlohmann::json& value, std::string_view key);

// A score the model wrote: a non-negative JSON integer is taken, anything else
// (absent, negative, 4.0, "4", an object) counts as 3; then 0 becomes 1 and
// values above 5 become 5.
std::uint8_t reply_score(const nlohmann::json* value);

// The first limit elements of an array that are strings and not blank, each
// trimmed, in array order; other elements are skipped. Anything that is not
// an array gives an empty list.
std::vector<std::string> string_list(const nlohmann::json& value, std::size_t limit);

// The category key of a reply. The score is the category's "score" member,
// else the category itself, read by reply_score. The note is the category's
// "note" member, or its "rationale" member only when it has no "note"; a
// string is trimmed, anything else gives the empty note.
ReportCategoryScore category_score(const nlohmann::json& reply, std::string_view key);

// The decision word a report stores: "Strong Yes", "Yes", "Strong No" or "No".
// The text is trimmed and lower-cased and "-" and "_" become blanks; then
// "strong yes" and "strong hire" give "Strong Yes", "yes" and "hire" give
// "Yes", "strong no" and "strong no hire" give "Strong No", and everything
// else ("no hire" and the empty text included) gives "No".
std::string normalized_decision(std::string_view decision);

// The round's score from its stored final scores: the number "overall", else
// (when "overall" is absent or not a number) the number "overall_score".
// Nothing when the text is not JSON or the number taken is not above 0 and finite.
std::optional<double> session_overall_score(const sessions::Session& session);

}  // namespace reports

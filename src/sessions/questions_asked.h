// The questions-asked log of a round (questions_asked_json): compact JSON text
// of an array of entries, oldest first, "[]" when empty. The live-interview
// code reads it, changes it and writes the whole log back under one hold of
// the database lock, so two updates never interleave.
//
// Neither function locks or checks a permission: the caller holds the
// database lock and makes its own checks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.h"
#include "json/record.h"

namespace sessions {

struct QuestionAskedEntry {
  std::string text;
  std::string status;     // "suggested", "asked", "custom", "skipped" or "ignored"; any text reads
  std::string at;         // whole Unix seconds in decimal digits
  std::string rationale;  // why the question was suggested
  std::string category;
};

// The round's log. A blank column is the empty log. Any other text must be
// one JSON array of entries, with nothing but white space after it: text and
// status required, the others "" when absent, every present key a string
// (null refused), a repeated key refused and unknown keys dropped. Errors:
// "Failed to load questions_asked for session {id}: {cause}" when the column
// cannot be read (no such round, NULL), "Invalid questions_asked_json: {cause}"
// when it does not parse; no partial list.
Result<std::vector<QuestionAskedEntry>> load_questions_asked(db::Connection& connection, std::int64_t session_id);

// A stored log read by the rules above: the entries, or the reader's error
// text alone (without the "Invalid questions_asked_json: " before it).
Result<std::vector<QuestionAskedEntry>> parse_questions_asked(std::string_view stored);

// Replaces the round's whole log, every entry written with all five keys;
// "Session {} not found" for an id without a row.
Result<void> save_questions_asked(db::Connection& connection, std::int64_t session_id,
                                  const std::vector<QuestionAskedEntry>& entries);

}  // namespace sessions

template <>
struct json::Record<sessions::QuestionAskedEntry> {
  using E = sessions::QuestionAskedEntry;
  static constexpr std::string_view name = "QuestionAskedEntry";
  static constexpr auto fields =
      std::make_tuple(json::required("text", &E::text), json::required("status", &E::status),
                      json::defaulted("at", &E::at), json::defaulted("rationale", &E::rationale),
                      json::defaulted("category", &E::category));
};

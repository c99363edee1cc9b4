// The questions a candidate was already asked in the rounds before this one,
// which a new suggestion must not repeat.
#pragma once

#include <cstdint>
#include <vector>

#include "db/sqlite.h"
#include "sessions/questions_asked.h"

namespace suggestions {

// The "asked" and "custom" entries of the candidate's rounds numbered below
// this one, oldest round first, each question once (the first of the entries
// whose texts normalise alike; texts that normalise to nothing are dropped).
// A log that does not parse is passed over with the standard-error line
// "SUGGEST: Ignoring invalid questions_asked_json for previous session {id}: {cause}".
// Errors: "Failed to load current session for deduplication: {cause}" (an
// unknown round included), "Failed to prepare previous session questions: ...",
// "Failed to query previous session questions: ...",
// "Failed to read previous session questions: ...".
// REQUIRES: the caller holds the database lock.
Result<std::vector<sessions::QuestionAskedEntry>> load_previous_session_questions(db::Connection& connection,
                                                                                  std::int64_t session_id);

}  // namespace suggestions

// The digest of a candidate's earlier finished rounds that a new or resumed
// round works from: one entry per finished, unarchived round, in round order,
// each with its number, score, decision and a short summary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/sqlite.h"

namespace sessions {

// Entries are "Round {n} · {score}[ · {decision}]" plus, on the next line, the
// first 700 characters of the round's summary; a round whose final scores hold
// no numeric "overall" is "unscored". Open and archived rounds never count, nor
// the round excluded_session_id names. "No previous completed sessions" when
// nothing is left.
// REQUIRES: the caller holds the database lock.
Result<std::string> previous_sessions_summary(db::Connection& connection, std::int64_t candidate_id,
                                              std::optional<std::int64_t> excluded_session_id);

}  // namespace sessions

// The values every start derives from other columns: the role-specific
// question banks and role timestamps, the candidates' archive flags and
// lifecycle statuses, the rounds' numbers, roles, start times and statuses, and
// each candidate's round summary.
//
// Triggers kept in the file mark every role and candidate whose derived values
// a change may have put out of date, whoever makes the change (this program, an
// earlier version, or plain SQL): app_settings rows keyed "stale:role:{id}" and
// "stale:candidate:{id}" (the candidate's own values, its rounds' and its
// summary), or "stale:all" for a change that names no usable id. A start
// derives the marked rows only and clears the marks in the same transaction.
// A file whose triggers are missing or of another text (one written by an
// earlier version, or whose triggers someone dropped), or that is marked
// stale:all, is derived whole, and the triggers are made anew in that
// transaction, so that no change from before they existed goes unseen.
// Either way the rows come out as deriving every row would leave them.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "db/sqlite.h"

namespace db {

// Recomputes the round summaries of the candidates given (ids without a row
// change nothing).
using RoundSummaryRefresh = std::function<Result<void>(Connection&, std::span<const std::int64_t> candidate_ids)>;

// Derives the marked rows, or every row, as the header says, in one
// transaction; the first failure's text, the transaction rolled back.
// REQUIRES: every column and index of the current layout is in place.
Result<void> refresh_derived_values(Connection& connection, const RoundSummaryRefresh& refresh_round_summaries);

}  // namespace db

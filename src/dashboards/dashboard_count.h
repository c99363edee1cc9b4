// The figures of the read-only views, read so that a failure never fails
// the view: a count that cannot be made reads as 0 and an average as no value.
//
// A failure is still printed, as "DB: dashboard count failed: {}" with the
// database's error text on standard output, flushed at once, so that a damaged
// or locked file is not taken for an empty one. REQUIRES: the caller holds
// the database lock.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "db/sqlite.h"

namespace dashboards {

// The integer in the first column of the first row, floored at 0.
std::int64_t count_or_zero(db::Connection& connection, std::string_view sql,
                           std::initializer_list<db::SqlValue> values = {});

// The integers in the first `columns` columns of the first row, each floored
// at 0; all of them 0 when the query fails.
std::vector<std::int64_t> counts_or_zero(db::Connection& connection, std::string_view sql, std::size_t columns,
                                         std::initializer_list<db::SqlValue> values = {});

// The number in the first column of the first row; nullopt when it is NULL.
std::optional<double> average_or_none(db::Connection& connection, std::string_view sql);

}  // namespace dashboards

/*
 * Turns single-row aggregate queries into plain figures. A single count goes through the
 * multi-column reader with one column, so the floor at 0 and the handling of failures sit in one
 * place. Failed queries print a line and give a fallback value in place of an error.
 */
#include "dashboards/dashboard_count.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "text/log_line.h"

namespace dashboards {
namespace {

void report_failure(const std::string& cause) {
  std::cout << text::log_line("DB: dashboard count failed: " + cause) << std::endl;
}

}  // namespace

std::int64_t count_or_zero(db::Connection& connection, std::string_view sql,
                           std::initializer_list<db::SqlValue> values) {
  // front() needs an element, and asking for one column yields exactly one on success and on
  // failure alike.
  return counts_or_zero(connection, sql, 1, values).front();
}

// The result has `columns` entries whichever way the query goes, so callers may index it without
// checking its size.
std::vector<std::int64_t> counts_or_zero(db::Connection& connection, std::string_view sql, std::size_t columns,
                                         std::initializer_list<db::SqlValue> values) {
  Result<std::vector<std::int64_t>> counts = connection.query_row<std::vector<std::int64_t>>(
      sql, values, [columns](const db::Row& row) -> Result<std::vector<std::int64_t>> {
        std::vector<std::int64_t> read;
        for (std::size_t column = 0; column < columns; ++column) {
          Result<std::int64_t> count = row.integer(static_cast<int>(column));
          // One unreadable column discards the counts already read, so the caller gets all zeros
          // and never a mixture.
          if (!count) return error(count.error());
          read.push_back(std::max<std::int64_t>(*count, 0));
        }
        return read;
      });
  if (!counts) {
    report_failure(counts.error());
    return std::vector<std::int64_t>(columns, 0);
  }
  return *counts;
}

std::optional<double> average_or_none(db::Connection& connection, std::string_view sql) {
  Result<std::optional<double>> average =
      connection.query_row<std::optional<double>>(sql, {}, [](const db::Row& row) -> Result<std::optional<double>> {
        // NULL, as AVG gives over no rows, is an ordinary answer and prints nothing; only a real
        // failure is reported below.
        if (row.is_null(0)) return std::optional<double>{};
        Result<double> value = row.real(0);
        if (!value) return error(value.error());
        return std::optional<double>{*value};
      });
  if (!average) {
    report_failure(average.error());
    return std::nullopt;
  }
  return *average;
}

}  // namespace dashboards

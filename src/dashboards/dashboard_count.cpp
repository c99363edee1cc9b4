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
  Result<std::int64_t> count =
      connection.query_row<std::int64_t>(sql, values, [](const db::Row& row) { return row.integer(0); });
  if (!count) {
    report_failure(count.error());
    return 0;
  }
  return std::max<std::int64_t>(*count, 0);
}

std::optional<double> average_or_none(db::Connection& connection, std::string_view sql) {
  Result<std::optional<double>> average =
      connection.query_row<std::optional<double>>(sql, {}, [](const db::Row& row) -> Result<std::optional<double>> {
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

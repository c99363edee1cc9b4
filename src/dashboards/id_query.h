// The ids a one-parameter SELECT lists, with the error texts each step of the
// read begins with. REQUIRES: the caller holds the database lock.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "db/sqlite.h"

namespace dashboards {

struct IdQuery {
  std::string_view sql;  // selects one integer column, bound ?1
  std::string_view prepare_failure;
  std::string_view query_failure;  // the parameter could not be bound
  std::string_view read_failure;
};

// The first column of every row, in the statement's order; a failure reads as
// the matching text followed by the database's error.
Result<std::vector<std::int64_t>> select_ids(db::Connection& connection, const IdQuery& query, std::int64_t parameter);

}  // namespace dashboards

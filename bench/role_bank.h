// Roles as a busy team leaves them: each with its five question banks (the
// main bank, its cache and the three interviewer banks) of twelve questions,
// about 15 KB of JSON each. bench_roles reads them through the dispatcher and
// bench_dashboard_reply through the real application's page.
#pragma once

#include <cstdint>

#include "common/result.h"
#include "db/sqlite.h"

namespace bench {

// Adds roles "Role 1" to "Role <count>" to connection's roles table.
Result<void> insert_roles_with_banks(db::Connection& connection, std::int64_t count);

}  // namespace bench

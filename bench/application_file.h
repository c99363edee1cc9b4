// The folders a child running the real application is pointed at: a data
// directory with the file start-up opens, and a cache of its own.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "common/result.h"
#include "db/sqlite.h"

namespace bench {

// Creates folder/data/<identifier>/quorel.db holding the tables, rows_sql and
// an active administrator (so the page opens the main window, where every
// role is seen, rather than profile set-up), and folder/cache. The connection
// stays open for more rows.
Result<db::Connection> create_application_file(const std::filesystem::path& folder, const std::string& rows_sql);

// XDG_DATA_HOME and XDG_CACHE_HOME of those folders, for ChildCommand::environment.
std::map<std::string, std::string> application_environment(const std::filesystem::path& folder);

}  // namespace bench

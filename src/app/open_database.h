// Opening quorel.db as the application has it: storage's own start-up with the
// migration steps of the parts above it, the team's permission matrix and the
// sessions' round summaries.
#pragma once

#include "db/sqlite.h"
#include "host/app_handle.h"

namespace app {

// db::init_db with every migration step; its printed lines and error texts
// are init_db's.
Result<db::Connection> open_database(host::AppHandle& app);

}  // namespace app

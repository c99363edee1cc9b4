// The full export: a copy of the whole database in the Downloads folder.
#pragma once

#include <string>

#include "db/db_state.h"
#include "host/app_handle.h"

namespace team {

// Writes "quorel-all-data.sqlite3" in the Downloads folder and replies with its
// path. The copy is written beside it first and then renamed over the earlier
// export, so a failure leaves the earlier export as it was. Administrators only.
Result<std::string> bulk_export_all_data(host::AppHandle& app, db::DbState& db);

}  // namespace team

/*
 * Lays out a folder so that it can serve as the XDG data and cache homes of a child process, and
 * fills a database there in one batch: tables first, then the caller's rows, then the
 * administrator. Both functions derive their paths from the same folder, so the environment
 * matches what was created.
 */
#include "application_file.h"

#include <system_error>

#include "shell/app_context.h"
#include "db/schema.h"

namespace bench {
namespace fs = std::filesystem;

namespace {

// last_insert_rowid() picks up the id of the users row inserted just above it, so the two
// statements must stay together and in this order.
constexpr const char* kActiveAdministrator = R"SQL(
INSERT INTO users (name, email, role) VALUES ('Bench Administrator', 'admin@example.com', 'admin');
INSERT INTO app_settings (key, value) VALUES ('current_user_id', CAST(last_insert_rowid() AS TEXT));
)SQL";

}  // namespace

Result<db::Connection> create_application_file(const fs::path& folder, const std::string& rows_sql) {
  const fs::path data = folder / "data" / shell::Identity{}.identifier;
  std::error_code failure;
  fs::create_directories(data, failure);
  if (!failure) fs::create_directories(folder / "cache", failure);
  if (failure) return error("cannot make the folders in " + folder.string() + ": " + failure.message());
  Result<db::Connection> connection = db::Connection::open(data / "quorel.db");
  if (!connection) return error(connection.error());
  Result<void> filled = connection->execute_batch(std::string(db::kCreateTables) + rows_sql + kActiveAdministrator);
  if (!filled) return error("filling " + (data / "quorel.db").string() + " failed: " + filled.error());
  return connection;
}

std::map<std::string, std::string> application_environment(const fs::path& folder) {
  return {{"XDG_DATA_HOME", (folder / "data").string()}, {"XDG_CACHE_HOME", (folder / "cache").string()}};
}

}  // namespace bench

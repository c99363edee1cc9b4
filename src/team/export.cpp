#include "team/export.h"

#include <unistd.h>

#include <system_error>

#include "team/audit.h"
#include "team/permissions.h"

namespace team {
namespace {

namespace fs = std::filesystem;

constexpr const char* kExportName = "quorel-all-data.sqlite3";

void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);  // never recursive: a directory someone left there stays
}

}  // namespace

Result<std::string> bulk_export_all_data(app::AppHandle& app, db::DbState& db) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  Result<UserProfile> admin = require_permission(connection, "manage_users");
  if (!admin) return error(admin.error());

  Result<fs::path> downloads = app.downloads_directory();
  if (!downloads) return error("Failed to locate Downloads: " + downloads.error());
  const fs::path target = *downloads / kExportName;
  std::error_code failure;
  if (fs::is_directory(target, failure)) {
    return error("Failed to replace previous export: " + std::make_error_code(std::errc::is_a_directory).message());
  }

  // The copy is written beside the earlier export and only then renamed over it.
  const fs::path partial = target.string() + ".partial-" + std::to_string(getpid());
  remove_quietly(partial);
  const std::string partial_text = partial.string();
  if (Result<std::int64_t> copied = connection.execute("VACUUM INTO ?1", {std::string_view(partial_text)});
      !copied) {
    remove_quietly(partial);
    return error("Failed to export data: " + copied.error());
  }
  fs::rename(partial, target, failure);
  if (failure) {
    remove_quietly(partial);
    return error("Failed to replace previous export: " + failure.message());
  }

  const std::string path = target.string();
  audit_action(connection, *admin, "bulk_export", "database", std::nullopt, path);
  return path;
}

}  // namespace team

#include "team/export.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <system_error>

#include "platform/paths.h"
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

// The process that wrote "{export}.partial-{pid}", from the name of the copy
// or of its journal; nothing for any other name.
std::optional<pid_t> partial_copy_writer(const std::string& name) {
  const std::string prefix = std::string(kExportName) + ".partial-";
  if (!name.starts_with(prefix)) return std::nullopt;
  std::string_view rest = std::string_view(name).substr(prefix.size());
  for (std::string_view suffix : {"-journal", "-wal", "-shm"}) {
    if (rest.ends_with(suffix)) {
      rest.remove_suffix(suffix.size());
      break;
    }
  }
  pid_t pid = 0;
  const auto [end, failure] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  if (failure != std::errc() || end != rest.data() + rest.size() || pid <= 0) return std::nullopt;
  return pid;
}

// Copies left behind by exports that were killed half-way; a copy that
// another running process may still be writing stays.
void remove_stale_partial_copies(const fs::path& downloads) {
  std::error_code failure;
  for (fs::directory_iterator entry(downloads, failure), end; !failure && entry != end; entry.increment(failure)) {
    const std::optional<pid_t> writer = partial_copy_writer(entry->path().filename().string());
    if (!writer) continue;
    if (*writer == getpid() || (kill(*writer, 0) != 0 && errno == ESRCH)) remove_quietly(entry->path());
  }
}

}  // namespace

Result<std::string> bulk_export_all_data(host::AppHandle& app, db::DbState& db) {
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

  // The copy is written beside the earlier export and only then renamed over
  // it; it is private from its first byte, as the database is.
  remove_stale_partial_copies(*downloads);
  const fs::path partial = target.string() + ".partial-" + std::to_string(getpid());
  if (Result<void> created = platform::create_private_file(partial); !created) {
    return error("Failed to export data: " + created.error());
  }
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

#include "team/export.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <mutex>
#include <optional>
#include <system_error>

#include "db/stepwise_copy.h"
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

// The active user when an administrator, read under the database lock.
Result<UserProfile> administrator(db::DbState& db) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  return require_permission(**locked, "manage_users");
}

}  // namespace

Result<std::string> bulk_export_all_data(host::AppHandle& app, db::DbState& db) {
  // One export at a time: each writes its copy under the one partial name of
  // this process, and sweeps the process's leftovers before it starts.
  static std::mutex one_at_a_time;
  std::lock_guard exporting(one_at_a_time);
  Result<UserProfile> admin = administrator(db);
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
  if (Result<void> copied = db::copy_database_in_steps(db, partial); !copied) {
    remove_quietly(partial);
    return error("Failed to export data: " + copied.error());
  }
  fs::rename(partial, target, failure);
  if (failure) {
    remove_quietly(partial);
    return error("Failed to replace previous export: " + failure.message());
  }

  const std::string path = target.string();
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  audit_action(**locked, *admin, "bulk_export", "database", std::nullopt, path);
  return path;
}

}  // namespace team

/*
 * Lists the paths where a .env file may lie, finds the running executable and loads the files that
 * exist. The executable's path feeds env_candidates, whose list load_env_files can then work
 * through in order.
 */
#include "app/env_candidates.h"

#include "app/env_file.h"

namespace app {

namespace fs = std::filesystem;

std::vector<fs::path> env_candidates(const std::optional<fs::path>& executable) {
  std::vector<fs::path> candidates{"../.env", ".env", fs::path(kCoreProjectFolder) / ".env"};
  if (!executable || !executable->has_parent_path()) return candidates;

  const fs::path folder = executable->parent_path();
  candidates.push_back(folder / ".env");
  candidates.push_back(folder / "../Resources/.env");
  candidates.push_back(folder / "../Resources/_up_/.env");

  fs::path level = folder;
  for (int step = 0; step < 4; ++step) {
    candidates.push_back(level / ".env");
    candidates.push_back(level / "Resources/.env");
    // At the root has_relative_path is false, which ends the climb early: /opt/app/quorel gives
    // /opt/app, /opt and /, three levels instead of four.
    if (!level.has_relative_path() || !level.has_parent_path()) break;
    level = level.parent_path();
  }
  return candidates;
}

std::optional<fs::path> current_executable() {
  std::error_code failure;
  // On Linux this link points to the running program; where it cannot be read, the result is
  // empty.
  fs::path path = fs::read_symlink("/proc/self/exe", failure);
  if (failure) return std::nullopt;
  return path;
}

void load_env_files(const std::vector<fs::path>& candidates, std::ostream& log) {
  for (const fs::path& candidate : candidates) {
    std::error_code failure;
    // The error_code form reports failure without throwing; a path that cannot be examined is
    // passed over without a log line.
    if (!fs::exists(candidate, failure) || failure) continue;
    Result<void> loaded = load_env_file(candidate);
    if (loaded) {
      log << "[quorel] Loaded environment from " << candidate.string() << '\n';
    } else {
      log << "[quorel] Failed to load " << candidate.string() << ": " << loaded.error() << '\n';
    }
  }
  log.flush();
}

}  // namespace app

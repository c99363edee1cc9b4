/*
 * Works out the application's folders from the environment and creates private directories and
 * files. The data, cache and configuration locations all come from xdg_base, which falls back to a
 * folder under home. The Downloads folder is looked up in the desktop's configuration first, then
 * created if missing. The private creators make the entry first and then correct its mode, so they
 * also tighten one that already existed.
 */
#include "platform/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

fs::path home_directory() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? fs::path(home) : fs::path("/");
}

fs::path xdg_base(const char* variable, const char* fallback_under_home) {
  const char* value = std::getenv(variable);
  // An empty value is not absolute either, so it falls back just as an unset one does.
  if (value != nullptr && fs::path(value).is_absolute()) return value;
  return home_directory() / fallback_under_home;
}

// XDG_DOWNLOAD_DIR="$HOME/Downloads" from the desktop's user-dirs.dirs, if set.
std::optional<fs::path> configured_downloads() {
  std::ifstream file(xdg_base("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
  std::string line;
  // Reads at most 1000 lines, so an oversized file cannot hold up the lookup.
  for (int lines = 0; lines < 1000 && std::getline(file, line); ++lines) {
    constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=";
    if (!line.starts_with(kKey)) continue;
    std::string value = line.substr(kKey.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // "$HOME/Downloads" leaves "/Downloads", which relative_path turns into "Downloads"; joining
    // the absolute form would discard the home directory.
    if (value.starts_with("$HOME")) return home_directory() / fs::path(value.substr(5)).relative_path();
    if (fs::path(value).is_absolute()) return fs::path(value);
  }
  return std::nullopt;
}

}  // namespace

Result<fs::path> downloads_directory() {
  // Checked here because home_directory would answer "/" instead of failing.
  if (std::getenv("HOME") == nullptr) return error("HOME is not set");
  const fs::path folder = configured_downloads().value_or(home_directory() / "Downloads");
  std::error_code failure;
  fs::create_directories(folder, failure);
  if (failure) return error(failure.message());
  return folder;
}

fs::path data_directory(const std::string& identifier) {
  return xdg_base("XDG_DATA_HOME", ".local/share") / identifier;
}

fs::path cache_directory(const std::string& identifier) { return xdg_base("XDG_CACHE_HOME", ".cache") / identifier; }

Result<void> create_private_directory(const fs::path& path) {
  std::error_code failure;
  fs::create_directories(path, failure);
  if (failure) return error(failure.message());
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return error(std::generic_category().message(errno));
  // Another user's directory counts as success without a mode change.
  if (info.st_uid != geteuid() || (info.st_mode & 0777) == 0700) return {};
  if (chmod(path.c_str(), 0700) != 0) return error(std::generic_category().message(errno));
  return {};
}

Result<void> create_private_file(const fs::path& path) {
  // Without O_TRUNC, an existing file keeps its content.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return error(std::generic_category().message(errno));
  struct stat info {};
  int failed = fstat(fd, &info);
  if (failed == 0 && info.st_uid == geteuid() && (info.st_mode & 0777) != 0600) failed = fchmod(fd, 0600);
  // Saved before close, which may overwrite errno.
  const int cause = errno;
  close(fd);
  if (failed != 0) return error(std::generic_category().message(cause));
  return {};
}

}  // namespace platform

#include "platform/paths.h"

#include <cstdlib>

namespace platform {
namespace {

namespace fs = std::filesystem;

fs::path home_directory() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? fs::path(home) : fs::path("/");
}

fs::path xdg_base(const char* variable, const char* fallback_under_home) {
  const char* value = std::getenv(variable);
  if (value != nullptr && fs::path(value).is_absolute()) return value;
  return home_directory() / fallback_under_home;
}

}  // namespace

fs::path data_directory(const std::string& identifier) {
  return xdg_base("XDG_DATA_HOME", ".local/share") / identifier;
}

fs::path cache_directory(const std::string& identifier) { return xdg_base("XDG_CACHE_HOME", ".cache") / identifier; }

Result<void> create_private_directory(const fs::path& path) {
  std::error_code failure;
  fs::create_directories(path, failure);
  if (failure) return error("cannot create " + path.string() + ": " + failure.message());
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, failure);
  if (failure) return error("cannot restrict " + path.string() + ": " + failure.message());
  return {};
}

}  // namespace platform

// Where the application keeps its files, following the XDG base directories.
#pragma once

#include <filesystem>
#include <string>

#include "common/result.h"

namespace platform {

// $XDG_DATA_HOME/<identifier>, or ~/.local/share/<identifier> when
// XDG_DATA_HOME is unset or not absolute.
std::filesystem::path data_directory(const std::string& identifier);

// $XDG_CACHE_HOME/<identifier>, or ~/.cache/<identifier>.
std::filesystem::path cache_directory(const std::string& identifier);

// The desktop's Downloads folder (XDG_DOWNLOAD_DIR in user-dirs.dirs), else
// $HOME/Downloads; created when missing.
Result<std::filesystem::path> downloads_directory();

// Creates path and its missing parents when it does not exist; path itself
// gets mode 0700 because it holds the team's personal data. An existing
// directory of this user's is tightened to 0700; one of another user's is left
// as it is. The error is the system's text.
Result<void> create_private_directory(const std::filesystem::path& path);

// The same for a file: created empty with mode 0600 when missing, tightened to
// 0600 when it exists and is this user's. Its content is never touched.
Result<void> create_private_file(const std::filesystem::path& path);

}  // namespace platform

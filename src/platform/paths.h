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

// Creates path and its missing parents; path itself gets mode 0700 because it
// holds the team's personal data.
Result<void> create_private_directory(const std::filesystem::path& path);

}  // namespace platform

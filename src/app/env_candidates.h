// Where start-up looks for `.env` files, and the loading of all of them.
//
// Every candidate that exists is loaded in list order; since a variable that is
// already set is never overwritten, the process environment wins over every
// file and the earliest file wins over the later ones.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

namespace app {

// The subfolder of the working directory that holds the core's own project.
inline constexpr const char* kCoreProjectFolder = "src";

// The ordered candidate list: "../.env", ".env", "src/.env", then, when the
// executable's path is known, paths beside and above the executable's folder.
// Joined paths are kept as written (not normalised), so a path may repeat.
std::vector<std::filesystem::path> env_candidates(const std::optional<std::filesystem::path>& executable);

// The running executable's path, when the system can tell it.
std::optional<std::filesystem::path> current_executable();

// Loads every candidate that exists, writing one line per load to log:
// "[quorel] Loaded environment from {}" or "[quorel] Failed to load {}: {}".
void load_env_files(const std::vector<std::filesystem::path>& candidates, std::ostream& log);

}  // namespace app

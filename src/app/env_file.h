// Reading `.env` files: KEY=VALUE lines that fill in the process environment.
//
// The format is the common one: blank lines and `#` comments are skipped, an
// optional `export ` prefix is allowed, values may be bare (trimmed, a ` #`
// starts a comment), 'single-quoted' (taken literally) or "double-quoted"
// (\n, \t, \r, \", \\ and \$ escapes; may span lines). A file is applied
// all-or-nothing: a malformed line fails the whole file before anything is set.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace app {

using EnvEntries = std::vector<std::pair<std::string, std::string>>;

// The entries of a file's text in file order, or the first line that is
// malformed. A UTF-8 byte-order mark at the very start is skipped.
Result<EnvEntries> parse_env_text(std::string_view text);

// Reads and parses the file at path, then sets each variable that is not yet
// set in the process environment. Variables already set keep their values.
// REQUIRES: no other thread reads or writes the environment meanwhile.
Result<void> load_env_file(const std::filesystem::path& path);

}  // namespace app

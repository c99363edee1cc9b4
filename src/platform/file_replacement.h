// Writing a whole file without ever writing through what lies at its name:
// the content goes to a new private file (mode 0600) in the same folder, which
// is then renamed over the name. A reader sees the old file or the new one; a
// link planted at the name is replaced, never followed; a failure removes the
// new file and leaves the old one as it was. Thread-safe.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace platform {

// target's content becomes bytes. Errors are the system's text.
Result<void> replace_file_with_bytes(const std::filesystem::path& target, std::string_view bytes);

// target's content becomes a copy of source's, read by source's path as it
// is given. Errors are the system's text.
Result<void> replace_file_with_copy(const std::filesystem::path& target, const std::filesystem::path& source);

}  // namespace platform

// The file a download is written into, made before the web engine writes it:
// made new, never through what lies at its name, with room for its content
// set aside. A folder that refuses the file (read-only, no permission) or has
// no room for it thus says so, with the system's own reason, before anything
// is written; the engine only reports that its load ended. Thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>

#include "common/result.h"

namespace platform {

// Creates path as a new file (mode 0666 less the umask, as any download) and
// allocates `size` bytes for it; `size` 0 allocates nothing. Fails, leaving
// no file, when anything already lies at path or the room cannot be had.
// Errors are the system's text.
Result<void> create_download_file(const std::filesystem::path& path, std::uint64_t size);

}  // namespace platform

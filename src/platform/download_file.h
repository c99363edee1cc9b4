// The files of a download. The web engine writes a download into a file of a
// private folder of the application, made for it here first: made new, with
// room for its content set aside, so that a folder that refuses the file
// (read-only, no permission) or has no room for it says so, with the system's
// own reason, before anything is written; the engine only reports that its
// load ended. The finished file is then moved into the Downloads folder under
// a name nothing else has, never through what lies at a name nor over it: the
// engine opens its file by its path, without any such care, and nobody else
// can put a link in the private folder. Thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace platform {

// Creates path as a new file (mode 0666 less the umask, as any download) and
// allocates `size` bytes for it; `size` 0 allocates nothing. Fails, leaving
// no file, when anything already lies at path or the room cannot be had.
// Errors are the system's text.
Result<void> create_download_file(const std::filesystem::path& path, std::uint64_t size);

// The bytes one file name may have in folder, as its file system says;
// kFileNameBytes when it does not say.
std::size_t file_name_limit(const std::filesystem::path& folder);

// Moves the finished download `file` into folder under the first name that
// unique_download_path(folder, suggested, ..., file_name_limit(folder))
// finds free at that moment, and answers its path. A name is claimed only
// by making it new: renamed there only if nothing lies at it, or, when file
// is on another file system, copied into a file made new there with room for
// the content, then file removed. Anything that lies at a name (a file, a
// link, even a dangling one) is left as it is and the next name taken. Fails
// with "Failed to create {path}: {the system's reason}" when a name can be
// claimed for any other reason than that something lies at it, leaving
// nothing at that name and file where it was.
Result<std::filesystem::path> place_download(const std::filesystem::path& file, const std::filesystem::path& folder,
                                             std::string_view suggested);

}  // namespace platform

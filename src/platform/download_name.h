// The name a downloaded file gets in the Downloads folder. Pure: the caller
// says which names are taken and how long a name its file system holds, so
// nothing here touches the disk or the shell.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace platform {

// The bytes one file name may have on the desktop's usual file systems.
inline constexpr std::size_t kFileNameBytes = 255;

// Text from a record made fit to be (part of) one file name: "/", NUL and
// the other C0 control characters each become "-", so that the name can
// neither reach into another folder nor be cut short where the system reads
// it as a C string.
std::string file_name_from_text(std::string_view text);

// The suggested name as one plain file name: only the part after the last "/"
// is kept, so a name can never reach outside the folder, with control
// characters replaced as file_name_from_text does; an empty result, "." and
// ".." become "download".
std::string plain_download_name(std::string_view suggested);

// name shortened to at most `limit` bytes: its stem is cut at the start of a
// UTF-8 character, never inside one, and its extension (what follows the
// last dot that does not start the name) is kept, unless keeping it would
// leave no character of the stem, when the whole name is cut instead. A name
// that fits is returned as it is.
std::string fitted_file_name(std::string_view name, std::size_t limit = kFileNameBytes);

// folder / the plain name when `taken` says it is free, else the first free
// "stem (n).extension" for n = 2, 3, ..., each shortened as
// fitted_file_name does to at most `limit` bytes, " (n)" and the extension
// kept whole. `taken` is asked about each name in that order and may claim
// the name it says is free; the first such name is the answer. Fails when no
// free name is found within 9,999 tries.
Result<std::filesystem::path> unique_download_path(const std::filesystem::path& folder, std::string_view suggested,
                                                   const std::function<bool(const std::filesystem::path&)>& taken,
                                                   std::size_t limit = kFileNameBytes);

}  // namespace platform

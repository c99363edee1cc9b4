// The name a downloaded file gets in the Downloads folder. Pure: the caller
// says which names are taken, so nothing here touches the disk or the shell.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace platform {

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

// folder / the plain name when `taken` says it is free, else the first free
// "stem (n).extension" for n = 2, 3, ... (the extension is what follows the
// last dot that does not start the name). Fails when no free name is found
// within 9,999 tries.
Result<std::filesystem::path> unique_download_path(const std::filesystem::path& folder, std::string_view suggested,
                                                   const std::function<bool(const std::filesystem::path&)>& taken);

}  // namespace platform

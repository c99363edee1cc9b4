// The end of the process on a failure it cannot go on from, the same for
// start-up and the shell.
#pragma once

#include <string>

namespace host {

// Writes "[quorel] fatal: {what}: {cause}" to standard error and ends the process.
[[noreturn]] void stop_fatally(const std::string& what, const std::string& cause);

}  // namespace host

// Starting a program the user works with on their own (a settings window),
// without waiting for it.
//
// No shell is involved: the arguments reach the program as they are. The
// program reads /dev/null, writes where the application writes, and gets
// default signal handling. It lives while the application does and no
// longer: it ends with the application, however that ends, never with the
// thread that asked for it. A thread of its own reaps it when it ends, so no
// zombie is left. Thread-safe.
#pragma once

#include <string>
#include <vector>

#include "common/result.h"

namespace platform {

// Starts arguments[0] (looked up through PATH when it holds no "/") with the
// whole vector as its arguments. Fails with the system's text alone ("No such
// file or directory") when the program cannot be started.
// REQUIRES: arguments is not empty.
Result<void> start_detached_process(const std::vector<std::string>& arguments);

}  // namespace platform

// The shell's own operations that a page may call as "plugin:<group>|<name>".
#pragma once

#include <string>

#include "ipc/invocation.h"
#include "shell/gtk_app.h"

namespace shell {

inline constexpr const char* kShellOperationPrefix = "plugin:";

// Runs the operation for the page of window, when the permission table grants
// it; a refused or unknown operation fails with a text naming it.
// REQUIRES: main thread; command starts with kShellOperationPrefix.
ipc::Reply run_shell_operation(const AppContext& context, const OpenWindow& window, const std::string& command);

}  // namespace shell

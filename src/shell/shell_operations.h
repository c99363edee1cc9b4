// The shell's own operations that a page may call as "plugin:<group>|<name>".
#pragma once

#include <string>

#include "ipc/command.h"
#include "shell/gtk_app.h"

namespace shell {

inline constexpr const char* kShellOperationPrefix = "plugin:";

// Runs the operation call names for the page of window, when the permission
// table grants it; a refused or unknown operation fails with a text naming it,
// and one whose arguments do not decode fails as a core command would.
// REQUIRES: main thread; call.command starts with kShellOperationPrefix.
ipc::Reply run_shell_operation(const AppContext& context, const OpenWindow& window, const ipc::CommandCall& call);

}  // namespace shell

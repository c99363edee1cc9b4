// run: the whole life of the process.
#pragma once

#include <functional>

namespace shell {
class GtkApp;
}

namespace app {

// A last adjustment of the shell, made after every other start-up step and
// before its event loop starts.
using ShellSetup = std::function<void(shell::GtkApp&)>;

// Loads the `.env` files, registers the shared state, installs the command
// dispatcher and the start-up hook, builds the application context and runs the
// shell's event loop. Returns the exit status when the loop ends. The
// application passes no setup; benchmarks pass one to watch the real start-up.
int run(int argc, char** argv, const ShellSetup& setup = {});

}  // namespace app

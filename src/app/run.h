// run: the whole life of the process.
#pragma once

namespace app {

// Loads the `.env` files, registers the shared state, installs the command
// dispatcher and the start-up hook, builds the application context and runs the
// shell's event loop. Returns the exit status when the loop ends.
int run(int argc, char** argv);

}  // namespace app

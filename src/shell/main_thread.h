// Handing work to the GTK main loop from any thread.
#pragma once

#include <functional>

namespace shell {

// Runs work on the main loop: at once when called on the main thread,
// otherwise at the loop's next turn. Work never runs after the loop ended.
void run_on_main_thread(std::function<void()> work);

}  // namespace shell

// The shortcut module's shared state: the global shortcuts registered now and
// the stop flags of the running window-move loops.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "runtime/poisonable.h"

namespace shortcuts {

// Action name to accelerator, e.g. "toggle_overlay" -> "Ctrl+Shift+O".
struct RegisteredShortcuts {
  runtime::Poisonable<std::map<std::string, std::string>> by_action{runtime::LockName{"the shortcut registry's lock"}};
};

// Direction to the stop flag of the loop moving the window that way.
struct MoveWindowState {
  runtime::Poisonable<std::map<std::string, std::shared_ptr<std::atomic<bool>>>> loops{
      runtime::LockName{"the window-move loops' lock"}};
};

}  // namespace shortcuts

// The platform's global shortcuts: keys that reach the application whatever
// window has the keyboard focus, reported when pressed and when released.
#pragma once

#include <functional>

#include "shortcuts/accelerator.h"

namespace shortcuts {

class GlobalShortcutService {
 public:
  // Called on the main thread for each press (true) and release (false) of a
  // registered accelerator.
  using Handler = std::function<void(const Accelerator&, bool pressed)>;

  virtual ~GlobalShortcutService() = default;

  // Fails for an accelerator that is registered already, or that the system
  // will not hand over.
  virtual Result<void> register_shortcut(const Accelerator& accelerator) = 0;
  virtual Result<void> unregister_shortcut(const Accelerator& accelerator) = 0;
};

}  // namespace shortcuts

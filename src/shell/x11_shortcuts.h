// X11GlobalShortcuts: global shortcuts of an X11 session, as passive key grabs
// on the root window of GDK's own X connection.
//
// An accelerator fires whatever the state of NumLock and CapsLock. Holding its
// key reports one press and one release, even when the modifiers are let go
// before the key. Two accelerators that come down to the same key and
// modifiers ("Ctrl+ENTER" and "Ctrl+RETURN") count as one: only the first
// registration in the process succeeds. Without an X11 display (a Wayland
// session) every registration fails. The key map is read at registration:
// a later change of keyboard layout is not followed.
//
// Not thread-safe: construct, call and destroy on the GTK main thread only.
#pragma once

#include <memory>

#include "shortcuts/global_shortcut_service.h"

namespace shell {

class X11GlobalShortcuts final : public shortcuts::GlobalShortcutService {
 public:
  // REQUIRES: gtk_init has run on this thread. The handler runs on the main
  // loop; it may register or unregister shortcuts, or destroy this service.
  explicit X11GlobalShortcuts(Handler handler);
  ~X11GlobalShortcuts() override;
  X11GlobalShortcuts(const X11GlobalShortcuts&) = delete;
  X11GlobalShortcuts& operator=(const X11GlobalShortcuts&) = delete;

  Result<void> register_shortcut(const shortcuts::Accelerator& accelerator) override;
  Result<void> unregister_shortcut(const shortcuts::Accelerator& accelerator) override;

 private:
  class Grabs;
  std::unique_ptr<Grabs> grabs_;
};

}  // namespace shell

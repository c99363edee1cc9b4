// GtkWindows: the window requests of the core, carried out on the GTK main loop.
//
// A request from another thread waits for the main loop to run it; one from
// the main thread runs at once. A label that names no open window fails with
// "window {label} not found". Once the main loop has ended, every request
// fails at once with kShuttingDown (exists() answers false, labels() none).
#pragma once

#include "host/windows.h"

namespace shell {

class GtkApp;

inline constexpr const char* kShuttingDown = "the application is shutting down";

class GtkWindows final : public host::Windows {
 public:
  explicit GtkWindows(GtkApp& app) : app_(app) {}

  bool exists(const std::string& label) override;
  std::vector<std::string> labels() override;
  Result<void> create(const host::WindowSettings& settings) override;
  Result<void> show(const std::string& label) override;
  Result<void> hide(const std::string& label) override;
  Result<void> focus(const std::string& label) override;
  Result<void> close(const std::string& label) override;
  Result<bool> is_visible(const std::string& label) override;
  Result<std::optional<host::Monitor>> primary_monitor(const std::string& label) override;
  Result<host::Position> outer_position(const std::string& label) override;
  Result<host::Size> outer_size(const std::string& label) override;
  Result<void> set_position(const std::string& label, host::Position position) override;
  Result<void> set_inner_size(const std::string& label, double width, double height) override;
  Result<void> set_always_on_top(const std::string& label, bool enabled) override;
  Result<void> set_taskbar_presence(bool visible) override;

 private:
  // Runs work on the main loop and hands back its result.
  template <class Work>
  auto on_main_thread(Work work) -> decltype(work());
  // Runs action with the GtkWindow labelled label, on the main loop.
  template <class Action>
  auto with_window(const std::string& label, Action action) -> decltype(action(nullptr));

  GtkApp& app_;
};

}  // namespace shell

// The shell's emit reaches the listeners inside the process as well as the
// pages. Called on the main thread, as here, the page side runs at once, so
// the case leaves no work behind on the main loop for the cases after it.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "shell/gtk_app.h"

namespace {

TEST(GtkAppEventsTest, AnEmitReachesInProcessListenersUntilUnlistened) {
  shell::GtkApp shell(shell::Options{});
  std::mutex mutex;
  std::vector<std::string> heard;
  const host::ListenerId id = shell.listen("manual-stop-continuous", [&](const std::string& payload) {
    std::lock_guard lock(mutex);
    heard.push_back(payload);
  });
  shell.emit("manual-stop-continuous", "null");
  shell.emit("capture-stopped", "null");
  shell.unlisten(id);
  shell.emit("manual-stop-continuous", "null");
  std::lock_guard lock(mutex);
  EXPECT_EQ(heard, std::vector<std::string>{"null"});
}

}  // namespace

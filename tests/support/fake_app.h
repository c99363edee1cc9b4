// FakeApp: an application handle without windows, for driving the dispatcher.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/app_handle.h"
#include "platform/paths.h"
#include "support/fake_windows.h"

namespace testing_support {

class FakeApp final : public host::AppHandle {
 public:
  host::StateRegistry& states() override { return states_; }
  host::Windows& windows() override { return windows_; }
  runtime::TaskPool& tasks() override { return tasks_; }
  FakeWindows& fake_windows() { return windows_; }

  void emit(const std::string& event, const std::string& payload_json) override {
    {
      std::lock_guard lock(mutex_);
      events_.emplace_back(event, payload_json);
    }
    listeners_.notify(event, payload_json);
  }
  host::ListenerId listen(const std::string& event, host::EventHandler handler) override {
    const host::ListenerId id = listeners_.add(event, std::move(handler));
    std::lock_guard lock(mutex_);
    live_listeners_.insert(id);
    return id;
  }
  void unlisten(host::ListenerId id) override {
    listeners_.remove(id);
    std::lock_guard lock(mutex_);
    live_listeners_.erase(id);
  }
  // How many in-process listeners are registered now.
  std::size_t listener_count() {
    std::lock_guard lock(mutex_);
    return live_listeners_.size();
  }

  void exit(int status) override {
    std::lock_guard lock(mutex_);
    exit_status_ = status;
  }

  Result<std::filesystem::path> data_directory() override {
    if (before_data_directory_) before_data_directory_();
    return data_directory_;
  }
  void set_data_directory(std::filesystem::path directory) { data_directory_ = std::move(directory); }
  // Runs on every later data_directory() call, before it answers: a way to
  // change the world between two steps of an operation.
  void before_data_directory(std::function<void()> hook) { before_data_directory_ = std::move(hook); }

  Result<std::filesystem::path> downloads_directory() override {
    if (desktop_downloads_) return platform::downloads_directory();
    return downloads_directory_;
  }
  void set_downloads_directory(Result<std::filesystem::path> directory) {
    downloads_directory_ = std::move(directory);
  }
  // Downloads then follows HOME and the desktop's settings, as the shell's does.
  void use_desktop_downloads() { desktop_downloads_ = true; }

  std::optional<int> exit_status() {
    std::lock_guard lock(mutex_);
    return exit_status_;
  }

  std::vector<std::pair<std::string, std::string>> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  host::StateRegistry states_;
  FakeWindows windows_;
  host::EventListeners listeners_;
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> events_;
  std::set<host::ListenerId> live_listeners_;
  std::optional<int> exit_status_;
  std::filesystem::path data_directory_ = "/nonexistent/quorel-test-data";
  std::function<void()> before_data_directory_;
  Result<std::filesystem::path> downloads_directory_ = error("no Downloads folder in this test");
  bool desktop_downloads_ = false;
  runtime::TaskPool tasks_;  // last, so that its tasks end before the rest goes
};

}  // namespace testing_support

// FakeWindows: windows without a display, for the window commands' tests.
//
// Keeps each window's state, logs every request ("show overlay", ...) and can
// be told to fail one kind of request with a given text. The thread that made
// it stands for the main thread: a request from any other thread is checked
// as the shell's waits are (see main_thread_waits.h), and, once answer_on()
// has named a queue, waits until the test runs it there, as the shell's
// requests wait for the main loop.
#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/windows.h"
#include "runtime/main_thread_waits.h"
#include "support/main_thread_queue.h"

namespace testing_support {

class FakeWindows final : public host::Windows {
 public:
  struct Window {
    host::WindowSettings settings;
    bool visible = true;
    bool always_on_top = false;
    host::Position position;
    host::Size outer_size;
    double inner_width = 0;
    double inner_height = 0;
  };

  std::optional<host::Monitor> monitor = host::Monitor{0, 0, 1920, 1080, 1};
  // Request kind ("create", "set_position", ...) to the error it answers.
  std::map<std::string, std::string> failures;
  // Whether a closed window stays until destroy(), as the shell's does until
  // its destruction runs on the main loop; otherwise close() removes it.
  bool close_later = false;

  void add(const std::string& label, host::Size outer_size = {1280, 800}) {
    std::lock_guard lock(mutex_);
    Window window;
    window.settings.label = label;
    window.outer_size = outer_size;
    order_.push_back(label);
    windows_[label] = window;
  }

  Window window(const std::string& label) {
    std::lock_guard lock(mutex_);
    return windows_.at(label);
  }

  std::vector<std::string> log() {
    std::lock_guard lock(mutex_);
    return log_;
  }

  // Requests from other threads wait for `queue` to run them from now on.
  // REQUIRES: the queue outlives every request.
  void answer_on(MainThreadQueue& queue) { main_queue_ = &queue; }

  bool exists(const std::string& label) override {
    return on_main_thread([&] {
      std::lock_guard lock(mutex_);
      return windows_.contains(label);
    });
  }

  std::vector<std::string> labels() override {
    return on_main_thread([&] {
      std::lock_guard lock(mutex_);
      return order_;
    });
  }

  Result<void> create(const host::WindowSettings& settings) override {
    return act("create", settings.label, [&](Window&) {}, /*must_exist=*/false, &settings);
  }
  Result<void> show(const std::string& label) override {
    return act("show", label, [](Window& w) { w.visible = true; });
  }
  Result<void> hide(const std::string& label) override {
    return act("hide", label, [](Window& w) { w.visible = false; });
  }
  Result<void> focus(const std::string& label) override {
    return act("focus", label, [](Window&) {});
  }
  Result<void> close(const std::string& label) override {
    Result<void> done = act("close", label, [](Window&) {});
    if (done && !close_later) destroy(label);
    return done;
  }
  // The window is gone, whatever closed it.
  void destroy(const std::string& label) {
    std::lock_guard lock(mutex_);
    windows_.erase(label);
    std::erase(order_, label);
  }
  Result<bool> is_visible(const std::string& label) override {
    return query<bool>("is_visible", &label, [](const Window& w) { return w.visible; });
  }
  Result<std::optional<host::Monitor>> primary_monitor(const std::string&) override {
    return query<std::optional<host::Monitor>>("primary_monitor", nullptr, [this](const Window&) { return monitor; });
  }
  Result<host::Position> outer_position(const std::string& label) override {
    return query<host::Position>("outer_position", &label, [](const Window& w) { return w.position; });
  }
  Result<host::Size> outer_size(const std::string& label) override {
    return query<host::Size>("outer_size", &label, [](const Window& w) { return w.outer_size; });
  }
  Result<void> set_position(const std::string& label, host::Position position) override {
    return act("set_position", label, [position](Window& w) { w.position = position; });
  }
  Result<void> set_inner_size(const std::string& label, double width, double height) override {
    return act("set_inner_size", label, [=](Window& w) {
      w.inner_width = width;
      w.inner_height = height;
    });
  }
  Result<void> set_always_on_top(const std::string& label, bool enabled) override {
    return act("set_always_on_top", label, [enabled](Window& w) { w.always_on_top = enabled; });
  }
  Result<void> set_taskbar_presence(bool visible) override {
    return act("set_taskbar_presence", "main", [visible](Window& w) { w.settings.skip_taskbar = !visible; });
  }

 private:
  // Runs request as the shell runs one: at once on the main thread, else
  // after the check, on the queue when one is named.
  template <class Request>
  auto on_main_thread(Request request) -> decltype(request()) {
    if (std::this_thread::get_id() == main_thread_) return request();
    runtime::before_waiting_for_main_thread("A window request");
    if (main_queue_ == nullptr) return request();
    auto answer = std::make_shared<std::promise<decltype(request())>>();
    std::future<decltype(request())> answered = answer->get_future();
    main_queue_->poster()([answer, &request] { answer->set_value(request()); });
    return answered.get();
  }

  // What read() reads of window *label (of none for a null label), unless
  // requests of that kind fail.
  template <class Value, class Read>
  Result<Value> query(const std::string& kind, const std::string* label, Read read) {
    return on_main_thread([&]() -> Result<Value> {
      std::lock_guard lock(mutex_);
      if (auto failed = failures.find(kind); failed != failures.end()) return error(failed->second);
      if (label == nullptr) return read(Window{});
      if (!windows_.contains(*label)) return error("window " + *label + " not found");
      return read(windows_.at(*label));
    });
  }

  template <class Change>
  Result<void> act(const std::string& kind, const std::string& label, Change change, bool must_exist = true,
                   const host::WindowSettings* created = nullptr) {
    return on_main_thread([&] { return act_now(kind, label, change, must_exist, created); });
  }

  template <class Change>
  Result<void> act_now(const std::string& kind, const std::string& label, Change change, bool must_exist,
                       const host::WindowSettings* created) {
    std::lock_guard lock(mutex_);
    log_.push_back(kind + " " + label);
    if (auto failed = failures.find(kind); failed != failures.end()) return error(failed->second);
    if (created != nullptr) {
      Window window;
      window.settings = *created;
      window.always_on_top = created->always_on_top;
      window.outer_size = {static_cast<std::uint32_t>(created->width), static_cast<std::uint32_t>(created->height)};
      order_.push_back(label);
      windows_[label] = window;
      return {};
    }
    if (must_exist && !windows_.contains(label)) return error("window " + label + " not found");
    change(windows_[label]);
    return {};
  }

  std::thread::id main_thread_ = std::this_thread::get_id();
  MainThreadQueue* main_queue_ = nullptr;
  std::mutex mutex_;
  std::map<std::string, Window> windows_;
  std::vector<std::string> order_;
  std::vector<std::string> log_;
};

}  // namespace testing_support

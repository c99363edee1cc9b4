// ScriptedInput: an input backend whose device, configuration and failures a
// test sets, and whose buffers the test delivers itself, on its own thread.
// Streams may overlap (a stopped run still holding the microphone while a new
// one opens it): buffers go to the newest running stream, and a stream going
// away stops only itself.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "speaker/input_backend.h"

namespace testing_support {

class ScriptedInput final : public speaker::InputBackend {
 public:
  bool has_device = true;
  std::optional<std::string> name = "Scripted Microphone";
  Result<speaker::InputConfig> config = speaker::InputConfig{};
  std::optional<std::string> build_error;
  std::optional<std::string> start_error;

  std::unique_ptr<speaker::InputDevice> default_input_device() override {
    if (!has_device) return nullptr;
    return std::make_unique<Device>(*this);
  }

  // Hands one buffer to the newest running stream's callback, as the device
  // would. False when no stream is running.
  bool deliver(const speaker::InterleavedSamples& buffer) {
    std::shared_ptr<StreamState> stream = newest_running();
    if (!stream) return false;
    std::lock_guard lock(stream->mutex);
    if (!stream->running) return false;
    stream->callbacks.data(buffer);
    return true;
  }
  bool deliver(const std::vector<float>& mono) { return deliver(speaker::InterleavedSamples(std::span(mono))); }

  void report_error(const std::string& message) {
    std::shared_ptr<StreamState> stream = newest_running();
    if (!stream) return;
    std::lock_guard lock(stream->mutex);
    if (stream->running) stream->callbacks.error(message);
  }

  bool running() { return open_streams() > 0; }

  // How many streams were ever built.
  std::size_t streams_built() {
    std::lock_guard lock(streams_mutex_);
    return streams_.size();
  }

  // True when the stream built last runs and no other does: what a test
  // delivers now reaches that stream and nothing older. (One running stream
  // alone may still be the old one, while the new one is built but not yet
  // started.)
  bool only_the_newest_runs() {
    std::lock_guard lock(streams_mutex_);
    for (std::size_t i = 0; i < streams_.size(); ++i) {
      std::shared_ptr<StreamState> stream = streams_[i].lock();
      const bool newest = i + 1 == streams_.size();
      bool running = false;
      if (stream) {
        std::lock_guard stream_lock(stream->mutex);
        running = stream->running;
      }
      if (running != newest) return false;
    }
    return !streams_.empty();
  }

  // How many streams are running now.
  std::size_t open_streams() {
    std::lock_guard lock(streams_mutex_);
    std::size_t open = 0;
    for (const std::weak_ptr<StreamState>& weak : streams_) {
      if (std::shared_ptr<StreamState> stream = weak.lock()) {
        std::lock_guard stream_lock(stream->mutex);
        if (stream->running) ++open;
      }
    }
    return open;
  }

 private:
  struct StreamState {
    std::mutex mutex;
    bool running = false;
    speaker::StreamCallbacks callbacks;
  };

  class Stream final : public speaker::InputStream {
   public:
    Stream(std::shared_ptr<StreamState> state, std::optional<std::string> start_error)
        : state_(std::move(state)), start_error_(std::move(start_error)) {}
    ~Stream() override {
      std::lock_guard lock(state_->mutex);
      state_->running = false;
      state_->callbacks = {};
    }
    Result<void> start() override {
      if (start_error_) return error(*start_error_);
      std::lock_guard lock(state_->mutex);
      state_->running = true;
      return {};
    }

   private:
    std::shared_ptr<StreamState> state_;
    std::optional<std::string> start_error_;
  };

  class Device final : public speaker::InputDevice {
   public:
    explicit Device(ScriptedInput& input) : input_(input) {}
    std::optional<std::string> name() override { return input_.name; }
    Result<speaker::InputConfig> default_config() override { return input_.config; }
    Result<std::unique_ptr<speaker::InputStream>> build_stream(const speaker::InputConfig&,
                                                               speaker::StreamCallbacks callbacks) override {
      if (input_.build_error) return error(*input_.build_error);
      auto state = std::make_shared<StreamState>();
      state->callbacks = std::move(callbacks);
      {
        std::lock_guard lock(input_.streams_mutex_);
        input_.streams_.push_back(state);
      }
      return std::unique_ptr<speaker::InputStream>(std::make_unique<Stream>(state, input_.start_error));
    }

   private:
    ScriptedInput& input_;
  };

  std::shared_ptr<StreamState> newest_running() {
    std::lock_guard lock(streams_mutex_);
    for (auto it = streams_.rbegin(); it != streams_.rend(); ++it) {
      std::shared_ptr<StreamState> stream = it->lock();
      if (!stream) continue;
      std::lock_guard stream_lock(stream->mutex);
      if (stream->running) return stream;
    }
    return nullptr;
  }

  std::mutex streams_mutex_;
  // Held by the streams themselves; a stream gone leaves an expired entry.
  std::vector<std::weak_ptr<StreamState>> streams_;
};

}  // namespace testing_support

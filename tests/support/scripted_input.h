// ScriptedInput: an input backend whose device, configuration and failures a
// test sets, and whose buffers the test delivers itself, on its own thread.
#pragma once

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

  // Hands one buffer to the running stream's callback, as the device would.
  // False when no stream is running.
  bool deliver(const speaker::InterleavedSamples& buffer) {
    std::lock_guard lock(stream_->mutex);
    if (!stream_->running) return false;
    stream_->callbacks.data(buffer);
    return true;
  }
  bool deliver(const std::vector<float>& mono) { return deliver(speaker::InterleavedSamples(std::span(mono))); }

  void report_error(const std::string& message) {
    std::lock_guard lock(stream_->mutex);
    if (stream_->running) stream_->callbacks.error(message);
  }

  bool running() {
    std::lock_guard lock(stream_->mutex);
    return stream_->running;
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
      {
        std::lock_guard lock(input_.stream_->mutex);
        input_.stream_->callbacks = std::move(callbacks);
      }
      return std::unique_ptr<speaker::InputStream>(std::make_unique<Stream>(input_.stream_, input_.start_error));
    }

   private:
    ScriptedInput& input_;
  };

  std::shared_ptr<StreamState> stream_ = std::make_shared<StreamState>();
};

}  // namespace testing_support

// ScriptedSystemAudio: system audio scripted by a test, standing in for the
// sound server's sinks in AudioState::system_audio.
//
// It records every device asked for, counts the inputs alive and hands each started stream a
// SampleFeed of its own, so a test can tell whether anything it opened was
// left behind. Failures and the rate are set before the command that meets
// them; before_stream runs inside stream(), between a start's reservation of
// the task slot and its task. Thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "speaker/system_audio_input.h"
#include "support/sample_feed.h"

namespace testing_support {

class ScriptedSystemAudio : public std::enable_shared_from_this<ScriptedSystemAudio> {
 public:
  struct Script {
    std::optional<std::string> create_error = {};  // choosing the device fails with this
    std::optional<std::string> stream_error = {};  // starting it fails with this
    std::uint32_t sample_rate = 48'000;
    bool ended_at_once = false;  // each stream ends before its first sample
    std::function<void()> before_stream = {};
  };

  void script(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
  }

  // What AudioState::system_audio calls.
  speaker::SystemAudioSource source() {
    return [self = shared_from_this()](const std::optional<std::string>& device_id) { return self->open(device_id); };
  }

  std::vector<std::optional<std::string>> requested_devices() {
    std::lock_guard lock(mutex_);
    return requested_;
  }
  std::size_t inputs_alive() {
    std::lock_guard lock(mutex_);
    return inputs_alive_;
  }
  std::size_t streams_made() {
    std::lock_guard lock(mutex_);
    return feeds_.size();
  }
  std::size_t streams_alive() {
    std::lock_guard lock(mutex_);
    std::size_t alive = 0;
    for (SampleFeed& feed : feeds_) alive += !feed.dropped();
    return alive;
  }
  // The feed of the newest stream.
  // REQUIRES: streams_made() > 0.
  SampleFeed newest_feed() {
    std::lock_guard lock(mutex_);
    return feeds_.back();
  }

 private:
  class Input final : public speaker::SystemAudioInput {
   public:
    explicit Input(std::shared_ptr<ScriptedSystemAudio> owner) : owner_(std::move(owner)) {}
    ~Input() override {
      std::lock_guard lock(owner_->mutex_);
      --owner_->inputs_alive_;
    }
    Result<std::unique_ptr<speaker::SampleStream>> stream() override { return owner_->start(); }

   private:
    std::shared_ptr<ScriptedSystemAudio> owner_;
  };

  Result<std::unique_ptr<speaker::SystemAudioInput>> open(const std::optional<std::string>& device_id) {
    std::lock_guard lock(mutex_);
    requested_.push_back(device_id);
    if (script_.create_error) return error(*script_.create_error);
    ++inputs_alive_;
    return std::unique_ptr<speaker::SystemAudioInput>(std::make_unique<Input>(shared_from_this()));
  }

  Result<std::unique_ptr<speaker::SampleStream>> start() {
    std::function<void()> before;
    {
      std::lock_guard lock(mutex_);
      before = script_.before_stream;
    }
    if (before) before();
    std::lock_guard lock(mutex_);
    if (script_.stream_error) return error(*script_.stream_error);
    SampleFeed feed;
    if (script_.ended_at_once) feed.end();
    feeds_.push_back(feed);
    return feed.stream(script_.sample_rate);
  }

  std::mutex mutex_;
  Script script_;
  std::vector<std::optional<std::string>> requested_;
  std::size_t inputs_alive_ = 0;
  std::vector<SampleFeed> feeds_;
};

}  // namespace testing_support

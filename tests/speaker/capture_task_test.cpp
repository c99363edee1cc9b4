#include "speaker/capture_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/capture_events.h"
#include "support/captured_output.h"
#include "support/eventually.h"
#include "support/fake_app.h"
#include "support/sample_feed.h"

namespace {

using speaker::CaptureTask;
using speaker::TaskSlot;
using speaker::commands::VadConfig;
using testing_support::event_names;
using Names = std::vector<std::string>;

constexpr std::uint32_t kCaptureRate = 48'000;

// AudioState's slot and flag as a start command leaves them: the slot filled
// for a run, the flag set.
class CaptureTaskTest : public ::testing::Test {
 protected:
  // Reserves the slot, sets the flag and spawns the run, without filling the
  // slot yet.
  runtime::TaskHandle launch(const VadConfig& config) {
    Result<std::optional<TaskSlot::Generation>> reserved = slot_->reserve();
    EXPECT_TRUE(reserved && *reserved);
    generation_ = **reserved;
    set_capturing(true);
    return speaker::spawn_capture_task(app_,
                                       CaptureTask{feed_.stream(kCaptureRate), config, kCaptureRate, slot_, generation_, capturing_});
  }

  // For a run that waits for samples, so that it cannot end before the fill.
  runtime::TaskHandle start(const VadConfig& config = {}) {
    runtime::TaskHandle handle = launch(config);
    EXPECT_TRUE(*slot_->fill(generation_, handle));
    return handle;
  }

  void set_capturing(bool value) { **capturing_->lock() = value; }
  bool capturing() { return **capturing_->lock(); }
  bool slot_free() {
    Result<std::optional<TaskSlot::Generation>> reserved = slot_->reserve();
    if (!reserved || !*reserved) return false;
    EXPECT_TRUE(slot_->release_if(**reserved));
    return true;
  }
  bool wait_for_free_slot() {
    return testing_support::eventually([this] { return slot_free(); }, testing_support::kPatience);
  }

  testing_support::FakeApp app_;
  testing_support::SampleFeed feed_;
  std::shared_ptr<TaskSlot> slot_ = std::make_shared<TaskSlot>();
  std::shared_ptr<runtime::Poisonable<bool>> capturing_ = std::make_shared<runtime::Poisonable<bool>>(false);
  TaskSlot::Generation generation_ = 0;
};

TEST_F(CaptureTaskTest, ARunEndingByItselfClearsTheFlagAndEmptiesTheSlot) {
  for (const bool vad : {true, false}) {
    VadConfig config;
    config.enabled = vad;
    feed_ = testing_support::SampleFeed();
    const runtime::TaskHandle handle = start(config);
    feed_.push(0.2f, 100);
    feed_.end();
    ASSERT_TRUE(wait_for_free_slot()) << (vad ? "VAD" : "continuous");
    EXPECT_FALSE(capturing());
    EXPECT_TRUE(feed_.dropped()) << "the stream goes before the slot is emptied";
    EXPECT_FALSE(handle.aborted());
  }
  const Names events = event_names(app_);
  EXPECT_EQ(std::count(events.begin(), events.end(), "capture-stopped"), 0);
}

TEST_F(CaptureTaskTest, ARunEndingAfterItWasStoppedLeavesTheNewerRunsFlagAndSlot) {
  start();
  // A stop took the run out of the slot (its abort not landed yet) and a new
  // run has started since, setting the flag again.
  ASSERT_TRUE(*slot_->take());
  Result<std::optional<TaskSlot::Generation>> newer = slot_->reserve();
  ASSERT_TRUE(newer && *newer);
  set_capturing(true);

  feed_.end();
  ASSERT_TRUE(feed_.wait_until_dropped());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past the end step
  EXPECT_TRUE(capturing()) << "the old run's end must not end the newer run";
  EXPECT_FALSE(slot_free());
  EXPECT_TRUE(slot_->release_if(**newer));
}

TEST_F(CaptureTaskTest, AnAbortLandsAtTheNextWaitAndRunsNoEndStep) {
  VadConfig vad;
  VadConfig without_chunks;
  without_chunks.hop_size = 0;
  VadConfig recording = vad;
  recording.enabled = false;
  for (const VadConfig& config : {vad, without_chunks, recording}) {
    feed_ = testing_support::SampleFeed();
    runtime::TaskHandle handle = start(config);
    feed_.push(0.3f, 10 * config.hop_size + 5);
    ASSERT_TRUE(feed_.wait_until_drained());
    const std::size_t events_before = app_.events().size();
    handle.abort();
    ASSERT_TRUE(feed_.wait_until_dropped()) << "hop_size " << config.hop_size;
    EXPECT_EQ(app_.events().size(), events_before) << "no delivery and no event after an abort";
    EXPECT_TRUE(capturing()) << "the end step clears the flag only for a run that ended by itself";
    EXPECT_FALSE(slot_free());
    ASSERT_TRUE(*slot_->take());
    set_capturing(false);
  }
  EXPECT_EQ(app_.listener_count(), 0u);
}

TEST_F(CaptureTaskTest, SettingsThatCannotBeHeldEndTheRunThroughItsEndStep) {
  VadConfig pre_roll;
  pre_roll.hop_size = std::numeric_limits<std::size_t>::max() / 2;
  VadConfig recording;
  recording.enabled = false;
  recording.max_recording_duration_secs = std::numeric_limits<std::uint64_t>::max() / 1000;
  for (const VadConfig& config : {pre_roll, recording}) {
    feed_ = testing_support::SampleFeed();
    testing_support::CapturedOutput captured(stderr);
    // The run may end before the slot is filled: its end step then empties
    // the reservation, and the fill is refused.
    runtime::TaskHandle handle = launch(config);
    (void)*slot_->fill(generation_, handle);
    ASSERT_TRUE(wait_for_free_slot());
    const std::string diagnostics = captured.text();
    EXPECT_EQ(diagnostics.rfind("[error] System-audio capture ended: ", 0), 0u) << diagnostics;
    EXPECT_FALSE(capturing());
    EXPECT_TRUE(feed_.dropped());
  }
}

}  // namespace

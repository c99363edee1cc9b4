#include "speaker/transcript_relay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/page_loads.h"
#include "json/json.h"
#include "support/fake_app.h"
#include "support/main_thread_queue.h"

namespace {

using Texts = std::vector<std::string>;

// The overlay's pages as the shell numbers them, the relay, and what the
// pages were sent.
class TranscriptRelayTest : public ::testing::Test {
 protected:
  void SetUp() override { app_.states().manage(pages_); }

  // The transcripts sent since the last call, in order.
  Texts sent() {
    Texts texts;
    const auto events = app_.events();
    for (std::size_t at = seen_; at < events.size(); ++at) {
      EXPECT_EQ(events[at].first, "transcription-result");
      texts.push_back(*json::from_text<std::string>(events[at].second));
    }
    seen_ = events.size();
    return texts;
  }

  // A new page of the overlay that asks for the round.
  host::PageLoads::Id listening_page() {
    const host::PageLoads::Id page = pages_->begin("overlay");
    relay_.page_listens(app_, page);
    return page;
  }

  void hear(const Texts& texts) {
    for (const std::string& text : texts) relay_.deliver(app_, text);
  }

  testing_support::FakeApp app_;
  std::shared_ptr<host::PageLoads> pages_ = std::make_shared<host::PageLoads>();
  speaker::TranscriptRelay relay_;
  std::size_t seen_ = 0;
};

TEST_F(TranscriptRelayTest, BeforeAnyPageListensTranscriptsAreOnlySent) {
  hear({"one", "two"});
  EXPECT_EQ(sent(), (Texts{"one", "two"}));
  EXPECT_EQ(relay_.take_unsaved(), Texts{});
}

// The overlay's page ends (its web process crashed) after showing "one",
// before storing it; "two" and "three" come while the window loads it again.
// The next page gets all three, in order, and what it stores is let go.
TEST_F(TranscriptRelayTest, APageThatEndsBeforeStoringLeavesItsSuccessorEverythingInOrder) {
  (void)listening_page();
  hear({"one"});
  EXPECT_EQ(sent(), Texts{"one"});
  pages_->end("overlay");
  hear({"two", "three"});
  EXPECT_EQ(sent(), Texts{});

  (void)pages_->begin("overlay");  // loaded, not yet listening
  hear({"four"});
  EXPECT_EQ(sent(), Texts{});
  (void)listening_page();
  EXPECT_EQ(sent(), (Texts{"one", "two", "three", "four"}));

  relay_.saved({"earlier", "one", "two", "three"});
  hear({"five"});
  EXPECT_EQ(sent(), Texts{"five"});
  EXPECT_EQ(relay_.take_unsaved(), (Texts{"four", "five"}));
}

// A transcript that waits was never shown, so a stored line of the same words
// is an earlier saying of it.
TEST_F(TranscriptRelayTest, OnlyWhatWasSentCountsAsSaved) {
  (void)listening_page();
  pages_->end("overlay");
  hear({"Yes."});
  relay_.saved({"Yes."});
  EXPECT_EQ(relay_.take_unsaved(), Texts{"Yes."});
}

TEST_F(TranscriptRelayTest, TheRoundsEndLetsGoOfThePage) {
  (void)listening_page();
  pages_->end("overlay");
  hear({"one"});
  EXPECT_EQ(relay_.take_unsaved(), Texts{"one"});
  hear({"after the end"});
  EXPECT_EQ(sent(), Texts{"after the end"});
  EXPECT_EQ(relay_.take_unsaved(), Texts{});
}

TEST_F(TranscriptRelayTest, AtMostTheNewestAreKept) {
  (void)listening_page();
  pages_->end("overlay");
  Texts heard;
  for (std::size_t n = 0; n <= speaker::TranscriptRelay::kMostKept; ++n) heard.push_back(std::to_string(n));
  hear(heard);
  const Texts kept = relay_.take_unsaved();
  ASSERT_EQ(kept.size(), speaker::TranscriptRelay::kMostKept);
  EXPECT_EQ(kept.front(), "1");
  EXPECT_EQ(kept.back(), heard.back());
}

// Calls from no page (the process itself, the suites) are always live.
TEST_F(TranscriptRelayTest, ACallerWithoutAPageAlwaysListens) {
  relay_.page_listens(app_, host::PageLoads::kNoPage);
  pages_->end("overlay");
  hear({"one"});
  EXPECT_EQ(sent(), Texts{"one"});
}

// A transcript arrives while the overlay's autosave is being handled: its
// delivery asks the main thread whether the overlay exists, and the main
// thread, in the save, lets go of what the page stored. Each must get through
// without the other; the delivery waits for nothing while the save runs.
TEST_F(TranscriptRelayTest, ADeliveryWaitingForTheMainThreadLetsTheSaveThere) {
  using namespace std::chrono_literals;
  testing_support::MainThreadQueue main_thread;
  app_.fake_windows().add("overlay");
  app_.fake_windows().answer_on(main_thread);
  (void)listening_page();
  hear({"one"});  // this thread stands for the main thread: no wait

  std::jthread transcription([&] { relay_.deliver(app_, "two"); });
  ASSERT_TRUE(main_thread.await_work(10s)) << "the delivery never asked the main thread";
  // The main thread, before it turns to the delivery's question, saves.
  std::future<void> save = std::async(std::launch::async, [&] { relay_.saved({"one"}); });
  const bool saved = save.wait_for(10s) == std::future_status::ready;
  EXPECT_TRUE(saved) << "the save waited for a delivery that waited for the main thread";
  ASSERT_TRUE(main_thread.run_next(10s));  // whatever happened, let the delivery finish
  transcription.join();
  save.get();

  EXPECT_EQ(sent(), (Texts{"one", "one", "two", "two"}));  // twice each while the overlay exists
  EXPECT_EQ(relay_.take_unsaved(), Texts{"two"});
}

#ifdef QUOREL_CHECK_MAIN_THREAD_WAITS
TEST(MainThreadWaitsDeathTest, AWaitUnderALockTheMainThreadTakesEndsTheProcessNamingTheLock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  runtime::MainThreadLock relay_lock("the transcript relay's lock");
  EXPECT_DEATH(
      {
        std::lock_guard held(relay_lock);
        runtime::before_waiting_for_main_thread("A window request");
      },
      "A window request waits for the main thread while holding the transcript relay's lock");

  { std::lock_guard released(relay_lock); }
  runtime::before_waiting_for_main_thread("A window request");
  std::lock_guard held_here(relay_lock);
  std::thread([] { runtime::before_waiting_for_main_thread("A window request"); }).join();
}
#endif

}  // namespace

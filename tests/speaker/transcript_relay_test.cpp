#include "speaker/transcript_relay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/page_loads.h"
#include "json/json.h"
#include "support/eventually.h"
#include "support/fake_app.h"
#include "support/main_thread_queue.h"

namespace {

using Texts = std::vector<std::string>;
using Heard = std::vector<speaker::HeardTranscript>;

constexpr std::int64_t kRoundA = 7;
constexpr std::int64_t kRoundB = 8;

// The overlay's pages as the shell numbers them, the relay with the round
// active now, and what the pages were sent.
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

  // A new page of the overlay that asks for the round; what it was handed.
  Heard listening_page() { return relay_.page_listens(pages_->begin("overlay")); }

  void hear(const Texts& texts) {
    for (const std::string& text : texts) relay_.deliver(app_, text);
  }

  testing_support::FakeApp app_;
  std::shared_ptr<host::PageLoads> pages_ = std::make_shared<host::PageLoads>();
  std::optional<std::int64_t> active_round_ = kRoundA;
  speaker::TranscriptRelay relay_{[this](host::AppHandle&) { return active_round_; }};
  std::size_t seen_ = 0;
};

TEST_F(TranscriptRelayTest, BeforeAnyPageListensOrWithoutARoundTranscriptsAreOnlySent) {
  hear({"one"});
  (void)listening_page();
  active_round_.reset();
  hear({"two"});
  EXPECT_EQ(sent(), (Texts{"one", "two"}));
  EXPECT_EQ(relay_.take_unsaved(), Heard{});
}

// The overlay's page ends (its web process crashed) after showing "one",
// before storing it; "two" and "three" come while the window loads it again.
// The next page is handed all three, in order, to be stored in their round,
// where it reads them: none is sent again.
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
  EXPECT_EQ(listening_page(), (Heard{{"one", kRoundA}, {"two", kRoundA}, {"three", kRoundA}, {"four", kRoundA}}));
  EXPECT_EQ(sent(), Texts{});

  hear({"five"});
  EXPECT_EQ(sent(), Texts{"five"});
  EXPECT_EQ(relay_.take_unsaved(), (Heard{{"five", kRoundA}}));
}

// Each transcript is kept for the round active when it was heard, however
// the rounds change before it is stored.
TEST_F(TranscriptRelayTest, TranscriptsKeepTheRoundTheyWereHeardIn) {
  (void)listening_page();
  pages_->end("overlay");
  hear({"in A"});
  active_round_ = kRoundB;
  hear({"in B"});
  EXPECT_EQ(listening_page(), (Heard{{"in A", kRoundA}, {"in B", kRoundB}}));
}

struct StoreCase {
  const char* name;
  Texts heard_before_the_store;  // sent to the living page
  Texts heard_after_it;          // sent to the living page, after the store was made
  std::int64_t round;            // the round stored
  Texts before;                  // its spoken texts before and after the store
  Texts after;
  Texts kept;                    // what the relay keeps afterwards
};

// A kept transcript goes only with a store of its round that adds a line of
// its words (not with an equal line the round had, nor with another round's),
// or, left out by the page, with a store of a line heard after it.
TEST_F(TranscriptRelayTest, AStoreLetsGoOnlyOfTheTranscriptsItAdded) {
  const StoreCase cases[] = {
      {"the lines a save adds", {"one", "two"}, {}, kRoundA, {}, {"one", "two"}, {}},
      {"a line heard while a save without it was on its way", {"Yes."}, {"Yes."}, kRoundA, {}, {"Yes."}, {"Yes."}},
      {"equal lines: only as many as the save adds", {"Yes.", "Yes.", "Yes."}, {}, kRoundA, {"Yes."},
       {"Yes.", "Yes.", "Yes."}, {"Yes."}},
      {"a save that adds nothing", {"one"}, {}, kRoundA, {"one"}, {"one"}, {"one"}},
      {"another round's save", {"one"}, {}, kRoundB, {}, {"one"}, {"one"}},
      {"a re-marked line is the same words", {"one"}, {}, kRoundA, {"earlier"}, {"earlier", "one"}, {}},
      {"a repeat the page left out, before a line it stored", {"one", "Yes.", "Yes.", "four"}, {}, kRoundA, {},
       {"one", "Yes.", "four"}, {}},
      {"a line stored, then a repeat or a line not yet shown", {"Yes.", "Yes.", "four"}, {}, kRoundA, {}, {"Yes."},
       {"Yes.", "four"}},
      {"a repeat the page left out is kept until a later line is stored", {"Yes.", "Yes."}, {}, kRoundA, {},
       {"Yes."}, {"Yes."}},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    (void)listening_page();
    hear(c.heard_before_the_store);
    hear(c.heard_after_it);
    relay_.stored(c.round, c.before, c.after);
    Texts kept;
    for (const speaker::HeardTranscript& heard : relay_.take_unsaved()) kept.push_back(heard.text);
    EXPECT_EQ(kept, c.kept);
  }
}

// A transcript that waits was never shown, so no page's store holds it.
TEST_F(TranscriptRelayTest, OnlyWhatWasSentCanBeStoredByAPage) {
  (void)listening_page();
  pages_->end("overlay");
  hear({"Yes."});
  relay_.stored(kRoundA, {}, {"Yes."});
  EXPECT_EQ(relay_.take_unsaved(), (Heard{{"Yes.", kRoundA}}));
}

TEST_F(TranscriptRelayTest, TheRoundsEndLetsGoOfThePage) {
  (void)listening_page();
  pages_->end("overlay");
  hear({"one"});
  EXPECT_EQ(relay_.take_unsaved(), (Heard{{"one", kRoundA}}));
  hear({"after the end"});
  EXPECT_EQ(sent(), Texts{"after the end"});
  EXPECT_EQ(relay_.take_unsaved(), Heard{});
}

TEST_F(TranscriptRelayTest, AtMostTheNewestAreKept) {
  (void)listening_page();
  pages_->end("overlay");
  Texts heard;
  for (std::size_t n = 0; n <= speaker::TranscriptRelay::kMostKept; ++n) heard.push_back(std::to_string(n));
  hear(heard);
  const Heard kept = relay_.take_unsaved();
  ASSERT_EQ(kept.size(), speaker::TranscriptRelay::kMostKept);
  EXPECT_EQ(kept.front().text, "1");
  EXPECT_EQ(kept.back().text, heard.back());
}

// Calls from no page (the process itself, the suites) are always live.
TEST_F(TranscriptRelayTest, ACallerWithoutAPageAlwaysListens) {
  (void)relay_.page_listens(host::PageLoads::kNoPage);
  pages_->end("overlay");
  hear({"one"});
  EXPECT_EQ(sent(), Texts{"one"});
}

// A transcript arrives while the overlay's autosave is being handled: its
// delivery asks the main thread whether the overlay exists, and the main
// thread, in the save, lets go of what the page stored. Each must get through
// without the other; the delivery waits for nothing while the save runs.
TEST_F(TranscriptRelayTest, ADeliveryWaitingForTheMainThreadLetsTheSaveThere) {
  using testing_support::kPatience;
  testing_support::MainThreadQueue main_thread;
  app_.fake_windows().add("overlay");
  app_.fake_windows().answer_on(main_thread);
  (void)listening_page();
  hear({"one"});  // this thread stands for the main thread: no wait

  std::jthread transcription([&] { relay_.deliver(app_, "two"); });
  ASSERT_TRUE(main_thread.await_work(kPatience)) << "the delivery never asked the main thread";
  // The main thread, before it turns to the delivery's question, saves.
  std::future<void> save = std::async(std::launch::async, [&] { relay_.stored(kRoundA, {}, {"one"}); });
  const bool saved = save.wait_for(kPatience) == std::future_status::ready;
  EXPECT_TRUE(saved) << "the save waited for a delivery that waited for the main thread";
  ASSERT_TRUE(main_thread.run_next(kPatience));  // whatever happened, let the delivery finish
  transcription.join();
  save.get();

  EXPECT_EQ(sent(), (Texts{"one", "one", "two", "two"}));  // twice each while the overlay exists
  EXPECT_EQ(relay_.take_unsaved(), (Heard{{"two", kRoundA}}));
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

// What the core stores of the transcripts that no page of the overlay stored:
// when the overlay's next page asks for its round, and when a round ends
// without a page.
#include "window/heard_transcripts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/managed_state.h"
#include "host/page_loads.h"
#include "json/json.h"
#include "sessions/active_interview.h"
#include "sessions/round_fixture.h"
#include "sessions/transcript_update.h"
#include "speaker/transcript_relay.h"
#include "support/captured_output.h"
#include "window/overlay.h"

namespace {

using Lines = std::vector<std::string>;

class HeardTranscriptsTest : public testing_support::RoundFixture {
 protected:
  void SetUp() override {
    RoundFixture::SetUp();
    app::register_managed_state(app.states());
    round_a = open_round();
    round_b = open_round();
    activate(round_a);
  }

  void activate(std::int64_t session_id) {
    sessions::InterviewContext round;
    round.session_id = session_id;
    **app.states().find<sessions::ActiveInterview>()->context.lock() = round;
  }

  host::PageLoads& pages() { return *app.states().find<host::PageLoads>(); }

  // A new page of the overlay that asks for its round.
  void overlay_page_asks() {
    const host::CallingPage page(app.states().find<host::PageLoads>(), pages().begin("overlay"));
    ASSERT_TRUE(window::read_active_interview(app, *app.states().find<sessions::ActiveInterview>(), "overlay", page));
  }

  void hear(const Lines& texts) {
    for (const std::string& text : texts) speaker::deliver_transcript(app, text);
  }

  // What the living page stores, as its autosave does.
  void page_saves(std::int64_t session_id, const Lines& lines) {
    ASSERT_TRUE(sessions::save_overlay_transcript(app, *state, {session_id, lines}));
  }

  Lines lines_of(std::int64_t session_id) {
    return *json::from_text<Lines>(round(session_id, "transcript_json").at(0));
  }

  std::int64_t round_a = 0;
  std::int64_t round_b = 0;
};

// "Yes." was stored early. Two more are heard while the page is away, then
// the main window starts round B before the page returns; B's page listens.
// Each round gets what was heard in it, every "Yes." included.
TEST_F(HeardTranscriptsTest, TheNextPageFindsWhatItsPredecessorMissedInTheRoundsItWasHeardIn) {
  overlay_page_asks();
  hear({"Yes."});
  page_saves(round_a, {"[interviewer][EN] Yes."});
  pages().end("overlay");
  hear({"Yes.", "Yes."});
  activate(round_b);
  hear({"Heard in B."});

  testing_support::CapturedOutput printed(stdout);
  overlay_page_asks();
  EXPECT_EQ(lines_of(round_a), Lines(3, "[interviewer][EN] Yes."));
  EXPECT_EQ(lines_of(round_b), Lines{"[interviewer][EN] Heard in B."});
  EXPECT_THAT(printed.text(), testing::HasSubstr("TRANSCRIPTION: Stored 2 transcript(s) that no page stored in session " +
                                                 std::to_string(round_a)));

  // Nothing is kept twice: the round's end stores nothing more.
  window::store_heard_transcripts(app);
  EXPECT_EQ(lines_of(round_a).size(), 3u);
  EXPECT_EQ(lines_of(round_b).size(), 1u);
}

TEST_F(HeardTranscriptsTest, WhatWasHeardInARoundThatEndedMeanwhileIsNotStoredAnywhere) {
  overlay_page_asks();
  pages().end("overlay");
  hear({"late words"});
  sql("UPDATE sessions SET status = 'completed', completed_at = datetime('now') WHERE id = " +
      std::to_string(round_a));
  activate(round_b);

  testing_support::CapturedOutput complaints(stderr);
  window::store_heard_transcripts(app);
  EXPECT_EQ(lines_of(round_a), Lines{});
  EXPECT_EQ(lines_of(round_b), Lines{});
  EXPECT_THAT(complaints.text(), testing::HasSubstr("1 transcript(s) heard in session " + std::to_string(round_a) +
                                                    " could not be stored: This interview is already completed"));
}

}  // namespace

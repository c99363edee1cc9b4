// The overlay's round while its report is written: nothing records for it any
// more, and when the page that asked for the report is gone (its web process
// ended), the core closes the overlay once the report is done.
#include "window/round_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/managed_state.h"
#include "host/page_loads.h"
#include "reports/report_fixture.h"
#include "sessions/active_interview.h"
#include "support/invoke.h"

namespace {

using testing_support::chat_reply;
using testing_support::error_text;

const std::string kReportReply = R"({"overall_score": 4, "decision": "Yes", "rationale": "Ships."})";

class RoundReportTest : public testing_support::ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    environment.set("GROQ_API_KEY", "test-key");
    app::register_managed_state(app.states());
    app.fake_windows().add("overlay");
    show_round();
  }

  // The round session_id in the overlay, whose page asks for it.
  void show_round() {
    sessions::InterviewContext round;
    round.session_id = session_id;
    round.candidate_id = candidate_id;
    round.role_id = 1;
    **app.states().find<sessions::ActiveInterview>()->context.lock() = round;
    page_ = pages().begin("overlay");
  }

  host::PageLoads& pages() { return *app.states().find<host::PageLoads>(); }

  // The report asked for by page `page` of window `window`; the reply's text.
  std::string report_from(host::PageLoads::Id page, testing_support::ScriptedAnswer answer,
                          const std::string& window = "overlay") {
    fake.answer(std::move(answer));
    testing_support::CapturedOutput quiet(stdout);
    const ipc::Reply reply =
        testing_support::send_for_reply(dispatcher, "generate_interview_report", report_args(session_id, "Q: Why?"),
                                        window, page)
            .get();
    return reply.ok ? reply.json : error_text(reply);
  }

  bool round_active() { return (*app.states().find<sessions::ActiveInterview>()->context.lock())->has_value(); }

  std::vector<std::string> ended_payloads() {
    std::vector<std::string> payloads;
    for (const auto& [event, payload] : app.events()) {
      if (event == "interview-ended") payloads.push_back(payload);
    }
    return payloads;
  }

  host::PageLoads::Id page_ = 0;
};

// However the report ends, a page of the overlay that loaded meanwhile may
// not record for the round: its starts say why, and it shows the end.
TEST_F(RoundReportTest, NothingRecordsForARoundWhoseReportWasAskedFor) {
  ASSERT_THAT(report_from(page_, chat_reply(kReportReply)), testing::HasSubstr("report_id"));
  for (const char* start : {"start_groq_transcription", "start_system_audio_capture"}) {
    SCOPED_TRACE(start);
    const ipc::Reply reply = testing_support::send_for_reply(dispatcher, start, "{}", "overlay", page_).get();
    EXPECT_EQ(error_text(reply), window::kRoundEnding);
  }
  EXPECT_TRUE(round_active()) << "the living page closes the overlay itself";
  EXPECT_EQ(ended_payloads(), std::vector<std::string>{});
}

// Only the overlay's page ends the overlay's round with its report.
TEST_F(RoundReportTest, AReportAskedForFromTheMainWindowLeavesTheOverlaysRoundAlone) {
  ASSERT_THAT(report_from(pages().begin("main"), chat_reply(kReportReply), "main"), testing::HasSubstr("report_id"));
  EXPECT_TRUE(round_active());
  EXPECT_EQ(ended_payloads(), std::vector<std::string>{});
  EXPECT_EQ(window::refuse_recording_while_ending(app), std::nullopt);
}

struct GonePageCase {
  const char* name;
  testing_support::ScriptedAnswer answer;
  bool report_written;
};

// The page that pressed Stop ended (its web process died) and the window
// loaded another: once the report is done, the core closes the overlay, with
// the report's id when there is one.
TEST_F(RoundReportTest, TheOverlayClosesWhenTheReportIsDoneForAPageThatIsGone) {
  const GonePageCase cases[] = {
      {"the report lands", chat_reply(kReportReply), true},
      {"the report fails", testing_support::ScriptedAnswer{.status = 500, .body = "down"}, false},
  };
  for (const GonePageCase& c : cases) {
    SCOPED_TRACE(c.name);
    session_id = open_round("status, transcript_json", "'in_progress', '[]'");
    show_round();
    const std::size_t ended_before = ended_payloads().size();
    pages().end("overlay");
    (void)pages().begin("overlay");
    const std::string reply = report_from(page_, c.answer);
    EXPECT_EQ(reply.find("report_id") != std::string::npos, c.report_written) << reply;
    EXPECT_FALSE(round_active());
    const std::string report_id = c.report_written ? std::to_string(session_id) : "null";
    const std::vector<std::string> ended = ended_payloads();
    ASSERT_EQ(ended.size(), ended_before + 1);
    EXPECT_EQ(ended.back(), R"({"reportId":)" + report_id + R"(,"candidateId":)" + std::to_string(candidate_id) +
                                R"(,"roleId":1})");
    EXPECT_EQ(session_column("status"), c.report_written ? "completed" : "in_progress");
  }
}

}  // namespace

// The overlay's round while its report is written: nothing records for it any
// more; its end ends that round and no other, though the main window opens the
// next round meanwhile; and when the page that asked for the report is gone
// at any moment of the end, the core finishes the end once, in its place.
#include "window/round_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <vector>

#include "app/managed_state.h"
#include "host/page_loads.h"
#include "reports/report_fixture.h"
#include "sessions/active_interview.h"
#include "speaker/audio_state.h"
#include "support/invoke.h"
#include "window/gone_page_ends.h"
#include "window/overlay.h"

namespace {

using testing_support::chat_reply;
using testing_support::error_text;
using testing_support::ScriptedAnswer;

const std::string kReportReply = R"({"overall_score": 4, "decision": "Yes", "rationale": "Ships."})";
// Only the summary's prompt holds it.
constexpr const char* kSummaryAsked = "Summarize this interview session";
const std::string kSummaryReply = R"({"bullets": ["Covered Go"]})";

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
    **interview().context.lock() = round;
    page_ = pages().begin("overlay");
  }

  host::PageLoads& pages() { return *app.states().find<host::PageLoads>(); }
  sessions::ActiveInterview& interview() { return *app.states().find<sessions::ActiveInterview>(); }
  speaker::AudioState& audio() { return *app.states().find<speaker::AudioState>(); }

  std::future<ipc::Reply> from_page(host::PageLoads::Id page, const std::string& command, const std::string& args,
                                    const std::string& window = "overlay") {
    return testing_support::send_for_reply(dispatcher, command, args, window, page);
  }

  // The report asked for by page `page` of window `window`; the reply's text.
  std::string report_from(host::PageLoads::Id page, ScriptedAnswer answer, const std::string& window = "overlay") {
    fake.answer(std::move(answer));
    testing_support::CapturedOutput quiet(stdout);
    const ipc::Reply reply = from_page(page, "generate_interview_report", report_args(session_id, "Q: Why?"), window).get();
    return reply.ok ? reply.json : error_text(reply);
  }

  std::future<ipc::Reply> summary_from(host::PageLoads::Id page) {
    return from_page(page, "generate_session_summary", R"({"sessionId":")" + id_text(session_id) + R"("})");
  }

  // The page's own close of round session_id, with its report.
  ipc::Reply close_from(host::PageLoads::Id page, std::int64_t round) {
    const nlohmann::json args{{"reportId", round}, {"candidateId", candidate_id}, {"roleId", 1}, {"sessionId", round}};
    return from_page(page, "close_interview_overlay", args.dump()).get();
  }

  bool round_active() { return (*interview().context.lock())->has_value(); }
  std::int64_t active_round() { return (*interview().context.lock())->value().session_id; }

  std::vector<std::string> payloads_of(const std::string& name) {
    std::vector<std::string> payloads;
    for (const auto& [event, payload] : app.events()) {
      if (event == name) payloads.push_back(payload);
    }
    return payloads;
  }
  std::vector<std::string> ended_payloads() { return payloads_of("interview-ended"); }

  std::string ended_with(const std::string& report_id, const std::string& report_error = "") {
    return R"({"reportId":)" + report_id + R"(,"candidateId":)" + std::to_string(candidate_id) + R"(,"roleId":1)" +
           (report_error.empty() ? "" : R"(,"reportError":")" + report_error + "\"") + "}";
  }

  std::size_t summaries_asked() {
    std::size_t asked = 0;
    for (const auto& request : fake.requests()) asked += request.body.find(kSummaryAsked) != std::string::npos;
    return asked;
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

// Round A's report is being written when the main window opens round B, which
// records in the overlay. A's end, when it comes, ends A alone: B stays the
// active round, recording, in the same window, and the main window hears of
// A's end. A second close of A ends nothing; B's own close ends B.
TEST_F(RoundReportTest, AnEndEndsOnlyTheRoundItNames) {
  const std::int64_t round_a = session_id;
  fake.answer(ScriptedAnswer{.body = chat_reply(kReportReply).body, .held = true});
  std::future<ipc::Reply> report = from_page(page_, "generate_interview_report", report_args(round_a, "Q: Why?"));
  wait_for_requests(1);

  sessions::InterviewContext round_b;
  round_b.session_id = open_round("status, transcript_json", "'in_progress', '[]'");
  round_b.candidate_id = candidate_id;
  round_b.role_id = 1;
  ASSERT_TRUE(window::open_interview_overlay(app, interview(), round_b));
  EXPECT_EQ(window::refuse_recording_while_ending(app), std::nullopt) << "round B may record";
  **audio().is_capturing->lock() = true;
  runtime::TaskHandle recording(std::stop_source{});
  const auto generation = audio().task->reserve();
  ASSERT_TRUE(generation && *generation);
  ASSERT_TRUE(*audio().task->fill(**generation, recording));

  fake.release_answers();
  ASSERT_TRUE(report.get().ok);
  fake.answer(chat_reply(kSummaryReply));
  ASSERT_TRUE(summary_from(page_).get().ok);
  ASSERT_TRUE(close_from(page_, round_a).ok);

  EXPECT_EQ(active_round(), round_b.session_id);
  EXPECT_FALSE(recording.aborted());
  EXPECT_TRUE(**audio().is_capturing->lock());
  EXPECT_EQ(payloads_of("transcription-stopped"), std::vector<std::string>{});
  EXPECT_THAT(app.fake_windows().log(), testing::Not(testing::Contains("close overlay")));
  EXPECT_EQ(ended_payloads(), std::vector<std::string>{ended_with(std::to_string(round_a))});

  ASSERT_TRUE(close_from(page_, round_a).ok);
  EXPECT_EQ(ended_payloads().size(), 1u) << "a round ends once";
  EXPECT_EQ(active_round(), round_b.session_id);

  ASSERT_TRUE(close_from(page_, round_b.session_id).ok);
  EXPECT_FALSE(round_active());
  EXPECT_TRUE(recording.aborted());
  EXPECT_EQ(ended_payloads().size(), 2u);
  EXPECT_THAT(app.fake_windows().log(), testing::Contains("close overlay"));
}

class RoundEndWithAGonePage;

// A moment of the end at which the page that pressed Stop ends (its web
// process dies, or the window loads another page).
struct GoneMoment {
  const char* name;
  ScriptedAnswer report;
  // Runs the end from the report on, with the page ending where the case says.
  std::function<void(RoundEndWithAGonePage&)> end;
  bool report_written;
  std::size_t summaries;  // asked of the AI service in all
  friend void PrintTo(const GoneMoment& c, std::ostream* out) { *out << c.name; }
};

class RoundEndWithAGonePage : public RoundReportTest, public ::testing::WithParamInterface<GoneMoment> {
 public:
  void page_dies() { window::page_ended(app, "overlay"); }
  // The page that loads after it asks for the round, as a new page does.
  void next_page_asks() {
    const host::PageLoads::Id next = pages().begin("overlay");
    ASSERT_TRUE(from_page(next, "get_active_interview", "{}").get().ok);
  }
  std::string report() { return report_from(page_, GetParam().report); }
  std::future<ipc::Reply> summary() { return summary_from(page_); }
  ipc::Reply close() { return close_from(page_, session_id); }
  void release() { fake.release_answers(); }
  void hold() { fake.hold_answers(); }
  void wait_for_summary_request() { wait_for_requests(2); }
  bool ended() { return !ended_payloads().empty(); }
};

const ScriptedAnswer kWritten = chat_reply(kReportReply);
const ScriptedAnswer kFailed{.status = 500, .body = "down"};

// The round ends once, whenever its page dies: the main window is told, with
// the report or with why there is none, the overlay closes, and the summary the
// page would have asked for is written once.
TEST_P(RoundEndWithAGonePage, TheRoundEndsOnceAndTheMainWindowIsTold) {
  const GoneMoment& c = GetParam();
  fake.answer_when(kSummaryAsked, chat_reply(kSummaryReply));
  c.end(*this);

  ASSERT_TRUE(testing_support::eventually([&] { return !ended_payloads().empty(); }, testing_support::kPatience));
  EXPECT_FALSE(round_active());
  EXPECT_EQ(ended_payloads(), std::vector<std::string>{c.report_written ? ended_with(std::to_string(session_id))
                                                                         : ended_with("null", "Quorel access error (500): down")});
  EXPECT_EQ(session_column("status"), c.report_written ? "completed" : "in_progress");
  EXPECT_EQ(summaries_asked(), c.summaries);
  if (c.summaries) {
    EXPECT_EQ(session_column("previous_session_summary"), "\u2022 Covered Go");
  }
  // Whatever comes later ends nothing more.
  page_dies();
  next_page_asks();
  EXPECT_EQ(ended_payloads().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Overlay, RoundEndWithAGonePage,
    ::testing::Values(
        GoneMoment{"DuringTheReport", kWritten,
                   [](RoundEndWithAGonePage& end) {
                     end.page_dies();
                     (void)end.report();
                   },
                   true, 1},
        GoneMoment{"DuringAReportThatFails", kFailed,
                   [](RoundEndWithAGonePage& end) {
                     end.page_dies();
                     (void)end.report();
                   },
                   false, 0},
        GoneMoment{"AfterTheReportBeforeTheSummary", kWritten,
                   [](RoundEndWithAGonePage& end) {
                     (void)end.report();
                     end.page_dies();
                   },
                   true, 1},
        GoneMoment{"AfterAFailedReportBeforeTheClose", kFailed,
                   [](RoundEndWithAGonePage& end) {
                     (void)end.report();
                     end.next_page_asks();
                   },
                   false, 0},
        GoneMoment{"DuringTheSummary", kWritten,
                   [](RoundEndWithAGonePage& end) {
                     (void)end.report();
                     end.hold();
                     std::future<ipc::Reply> summary = end.summary();
                     end.wait_for_summary_request();
                     end.page_dies();
                     end.next_page_asks();
                     EXPECT_FALSE(end.ended()) << "the end waits for the summary";
                     end.release();
                     EXPECT_TRUE(summary.get().ok);
                   },
                   true, 1},
        GoneMoment{"AfterTheSummaryBeforeTheClose", kWritten,
                   [](RoundEndWithAGonePage& end) {
                     (void)end.report();
                     EXPECT_TRUE(end.summary().get().ok);
                     end.next_page_asks();
                   },
                   true, 1},
        GoneMoment{"DuringTheClose", kWritten,
                   [](RoundEndWithAGonePage& end) {
                     (void)end.report();
                     EXPECT_TRUE(end.summary().get().ok);
                     EXPECT_TRUE(end.close().ok);
                     end.page_dies();
                   },
                   true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

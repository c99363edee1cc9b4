#include "sessions/transcript_update.h"

#include <gtest/gtest.h>

#include "sessions/round_fixture.h"

namespace {

using TranscriptUpdateTest = testing_support::RoundFixture;

std::string transcript_args(std::int64_t session_id, const std::string& transcripts) {
  return R"({"input":{"session_id":)" + std::to_string(session_id) + R"(,"transcripts":)" + transcripts + "}}";
}

TEST_F(TranscriptUpdateTest, LinesAreStoredByteForByteAndReadBack) {
  const std::int64_t id = open_round();
  const std::vector<std::string> lines = {
      "[interviewer] [EN] She said \"ship it\"",
      R"([candidate] [EN] C:\temp\new)",
      "[candidate] [EN] first line\nsecond line",
      "[candidate] [AR] \u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645",
      "  [candidate] [AR/EN] kept with its spaces  ",
  };
  const ipc::Json reply = ok("update_session_transcript", transcript_args(id, ipc::Json(lines).dump()));

  const std::string stored = round(id, "transcript_json")[0];
  EXPECT_EQ(stored,
            "[\"[interviewer] [EN] She said \\\"ship it\\\"\",\"[candidate] [EN] C:\\\\temp\\\\new\","
            "\"[candidate] [EN] first line\\nsecond line\","
            "\"[candidate] [AR] \u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645\","
            "\"  [candidate] [AR/EN] kept with its spaces  \"]");
  EXPECT_EQ(ipc::Json::parse(stored).get<std::vector<std::string>>(), lines);
  EXPECT_EQ(reply["transcript_json"], stored);
  EXPECT_EQ(ok("get_session", session_arg(id))["transcript_json"], stored);
}

struct SaveCase {
  std::string name;
  std::string stored;       // transcript_json before the save
  std::string transcripts;  // sent
  std::string expected;     // transcript_json after
};

TEST_F(TranscriptUpdateTest, AnEmptySaveKeepsWhatWasRecorded) {
  const SaveCase cases[] = {
      {"an empty list keeps a stored transcript", R"(["[interviewer] [EN] Hello"])", "[]",
       R"(["[interviewer] [EN] Hello"])"},
      {"an empty list over an empty transcript", "[]", "[]", "[]"},
      {"an empty list over a blank column", " ", "[]", "[]"},
      {"a list of one empty line is no empty list", R"(["old"])", R"([""])", R"([""])"},
      {"a shorter list replaces a longer one", R"(["a","b","c"])", R"(["a"])", R"(["a"])"},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t id = open_round("transcript_json", "'" + c.stored + "'");
    const ipc::Json reply = ok("update_session_transcript", transcript_args(id, c.transcripts));
    EXPECT_EQ(round(id, "transcript_json")[0], c.expected);
    EXPECT_EQ(reply["transcript_json"], c.expected);
  }
}

struct ClosedCase {
  std::string name;
  std::string columns;
  std::string values;
  std::string refusal;
};

TEST_F(TranscriptUpdateTest, AClosedRoundIsRefusedAndLeftUnchanged) {
  const ClosedCase cases[] = {
      {"completed", "status, completed_at", "'completed', '2025-01-01 10:00:00'",
       "This interview is already completed"},
      {"completed time without the status", "completed_at", "'2025-01-01 10:00:00'",
       "This interview is already completed"},
      {"archived by status", "status", "'archived'", "Archived sessions cannot be changed"},
      {"archived by time", "archived_at", "'2025-01-02 10:00:00'", "Archived sessions cannot be changed"},
      {"an archived time of spaces still counts", "archived_at", "'  '", "Archived sessions cannot be changed"},
  };
  for (const ClosedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t id = open_round("transcript_json, " + c.columns, R"('["kept"]', )" + c.values);
    const std::vector<std::string> before = round(id, "*");
    EXPECT_EQ(fails("update_session_transcript", transcript_args(id, R"(["late autosave"])")), c.refusal);
    EXPECT_EQ(fails("update_session_transcript", transcript_args(id, "[]")), c.refusal);
    EXPECT_EQ(round(id, "*"), before);
  }
}

TEST_F(TranscriptUpdateTest, ABlankCompletionTimeIsStillOpen) {
  const std::int64_t id = open_round("completed_at", "' '");
  EXPECT_EQ(ok("update_session_transcript", transcript_args(id, R"(["on"])"))["transcript_json"], R"(["on"])");
}

TEST_F(TranscriptUpdateTest, OnlyTheRoundsInterviewerOrAnAdministratorMaySave) {
  EXPECT_EQ(fails("update_session_transcript", transcript_args(404, R"(["x"])")), "Session 404 not found");

  const std::int64_t interviewer = add_user("Ivo", "interviewer");
  const std::int64_t own = open_round("interviewer_id", std::to_string(interviewer));
  const std::int64_t others = open_round("interviewer_id", std::to_string(interviewer + 100));
  become(interviewer);
  EXPECT_EQ(fails("update_session_transcript", transcript_args(others, R"(["x"])")),
            "403 Forbidden: only the session interviewer or admin may edit this report");
  EXPECT_EQ(round(others, "transcript_json")[0], "[]");
  EXPECT_EQ(ok("update_session_transcript", transcript_args(own, R"(["x"])"))["transcript_json"], R"(["x"])");
}

TEST_F(TranscriptUpdateTest, AMalformedInputChangesNothing) {
  const std::int64_t id = open_round("transcript_json", R"('["kept"]')");
  for (const std::string& input :
       {std::string(R"({"session_id":)") + std::to_string(id) + R"(,"transcripts":["a",null]})",
        std::string(R"({"session_id":)") + std::to_string(id) + "}",
        std::string(R"({"session_id":")") + std::to_string(id) + R"(","transcripts":[]})"}) {
    SCOPED_TRACE(input);
    EXPECT_FALSE(testing_support::invoke(dispatcher, "update_session_transcript", R"({"input":)" + input + "}").ok);
  }
  EXPECT_EQ(round(id, "transcript_json")[0], R"(["kept"])");
}

}  // namespace

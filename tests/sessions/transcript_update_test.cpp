/*
 * Drives the update_session_transcript command through the dispatcher and append_heard_transcripts
 * directly, then compares the transcript_json column with the expected text. The two ways of
 * writing differ: the command replaces the stored list with the one sent, except that an empty
 * list keeps what is there, while appending puts new lines after the stored ones. Both refuse a
 * round that is completed or archived. The cases open a round with chosen column values, act on
 * it, and read the columns back as text.
 */
#include "sessions/transcript_update.h"

#include <gtest/gtest.h>

#include "sessions/round_fixture.h"

namespace {

using TranscriptUpdateTest = testing_support::RoundFixture;

// Takes the transcripts as JSON text, not as a list, so that a case can send exactly what it means
// to. Session 7 with [] gives {"input":{"session_id":7,"transcripts":[]}}.
std::string transcript_args(std::int64_t session_id, const std::string& transcripts) {
  return R"({"input":{"session_id":)" + std::to_string(session_id) + R"(,"transcripts":)" + transcripts + "}}";
}

TEST_F(TranscriptUpdateTest, LinesAreStoredByteForByteAndReadBack) {
  const std::int64_t id = open_round();
  // Quotes, backslashes, a line break, Arabic letters and outer spaces are what escaping twice or
  // trimming would damage.
  const std::vector<std::string> lines = {
      "[interviewer] [EN] She said \"ship it\"",
      R"([candidate] [EN] C:\temp\new)",
      "[candidate] [EN] first line\nsecond line",
      "[candidate] [AR] \u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645",
      "  [candidate] [AR/EN] kept with its spaces  ",
  };
  const ipc::Json reply = ok("update_session_transcript", transcript_args(id, ipc::Json(lines).dump()));

  const std::string stored = round(id, "transcript_json")[0];
  // The escapes for the Arabic letters stand for the letters themselves in this literal, so the
  // column must hold them as UTF-8 and not as JSON escapes. One backslash in a line is stored as
  // two.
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
  // What counts is the number of elements: [""] holds one line and so replaces the old transcript,
  // while [] holds none and keeps it. The blank column is the exception to keeping, as it comes
  // out as a proper empty list.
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
    // The stored text is pasted between single quotes into the SQL, so a case must not contain a
    // single quote.
    const std::int64_t id = open_round("transcript_json", "'" + c.stored + "'");
    const ipc::Json reply = ok("update_session_transcript", transcript_args(id, c.transcripts));
    EXPECT_EQ(round(id, "transcript_json")[0], c.expected);
    EXPECT_EQ(reply["transcript_json"], c.expected);
  }
}

// The columns and values are pasted in after transcript_json, so they must agree in number and
// order.
struct ClosedCase {
  std::string name;
  std::string columns;
  std::string values;
  std::string refusal;
};

TEST_F(TranscriptUpdateTest, AClosedRoundIsRefusedAndLeftUnchanged) {
  // Either the status or the time alone is enough to close a round.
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
    // Reads every column, so a refused save that still touched something besides the transcript
    // would show up.
    const std::vector<std::string> before = round(id, "*");
    EXPECT_EQ(fails("update_session_transcript", transcript_args(id, R"(["late autosave"])")), c.refusal);
    // An empty list would leave the transcript alone in an open round too, yet it must be refused
    // here: having nothing to write does not bypass the check for a closed round.
    EXPECT_EQ(fails("update_session_transcript", transcript_args(id, "[]")), c.refusal);
    const Result<void> appended = sessions::append_heard_transcripts(*state, id, {"heard after the end"});
    EXPECT_EQ(appended ? "<ok>" : appended.error(), c.refusal);
    EXPECT_EQ(round(id, "*"), before);
  }
}

// A completed_at of one space leaves the round open, whereas an archived_at of spaces closes it in
// the case above. The two columns cannot share one test for blankness.
TEST_F(TranscriptUpdateTest, ABlankCompletionTimeIsStillOpen) {
  const std::int64_t id = open_round("completed_at", "' '");
  EXPECT_EQ(ok("update_session_transcript", transcript_args(id, R"(["on"])"))["transcript_json"], R"(["on"])");
}

TEST_F(TranscriptUpdateTest, OnlyTheRoundsInterviewerOrAnAdministratorMaySave) {
  EXPECT_EQ(fails("update_session_transcript", transcript_args(404, R"(["x"])")), "Session 404 not found");

  const std::int64_t interviewer = add_user("Ivo", "interviewer");
  const std::int64_t own = open_round("interviewer_id", std::to_string(interviewer));
  // Any id other than the interviewer's own makes this round someone else's.
  const std::int64_t others = open_round("interviewer_id", std::to_string(interviewer + 100));
  // From here on the commands run as the interviewer, so the refusal and the success below differ
  // in whose round is saved.
  become(interviewer);
  EXPECT_EQ(fails("update_session_transcript", transcript_args(others, R"(["x"])")),
            "403 Forbidden: only the session interviewer or admin may edit this report");
  EXPECT_EQ(round(others, "transcript_json")[0], "[]");
  EXPECT_EQ(ok("update_session_transcript", transcript_args(own, R"(["x"])"))["transcript_json"], R"(["x"])");
}

TEST_F(TranscriptUpdateTest, AMalformedInputChangesNothing) {
  const std::int64_t id = open_round("transcript_json", R"('["kept"]')");
  // Each input is wrong in one way: a null among the lines, no transcripts at all, and a session
  // id sent as a string. The first shows that a list with one bad element is refused whole, not
  // stored in part.
  for (const std::string& input :
       {std::string(R"({"session_id":)") + std::to_string(id) + R"(,"transcripts":["a",null]})",
        std::string(R"({"session_id":)") + std::to_string(id) + "}",
        std::string(R"({"session_id":")") + std::to_string(id) + R"(","transcripts":[]})"}) {
    SCOPED_TRACE(input);
    EXPECT_FALSE(testing_support::invoke(dispatcher, "update_session_transcript", R"({"input":)" + input + "}").ok);
  }
  EXPECT_EQ(round(id, "transcript_json")[0], R"(["kept"])");
}

// A sentence of `count` words.
std::string sentence_of(int count) {
  std::string words = "I";
  for (int i = 1; i < count; ++i) words += " built";
  return words + ".";
}

struct HeardCase {
  std::string name;
  std::string stored;                  // transcript_json before
  std::vector<std::string> heard;      // transcripts no page stored
  std::vector<std::string> expected;   // the stored lines after
};

// What no page stored follows the stored lines, written as the overlay writes
// a line nobody marked: its language tag by its letters, its speaker by its
// length and whether it asks after the line before, else as the interviewer's.
TEST_F(TranscriptUpdateTest, HeardTranscriptsFollowTheStoredLinesInTheOverlaysForm) {
  // The line before decides as much as the length does: 51 words after the interviewer's line go
  // to the candidate, while the same 51 words after the candidate's line go to the interviewer. A
  // line that mixes Arabic and Latin letters is tagged AR, not AR/EN.
  const HeardCase cases[] = {
      {"into an empty transcript the interviewer speaks first", "[]", {"Tell me about Kafka?"},
       {"[interviewer][EN] Tell me about Kafka?"}},
      {"a blank column is an empty transcript", " ", {"Hello."}, {"[interviewer][EN] Hello."}},
      {"a long answer after the interviewer is the candidate's, a short line after it the interviewer's",
       R"(["[interviewer][EN] Why?"])",
       {sentence_of(51), "Thanks."},
       {"[interviewer][EN] Why?", "[candidate][EN] " + sentence_of(51), "[interviewer][EN] Thanks."}},
      {"an Arabic letter anywhere tags the line AR", R"(["[interviewer][EN] Sure."])", {"استخدمنا Kafka"},
       {"[interviewer][EN] Sure.", "[interviewer][AR] استخدمنا Kafka"}},
      {"a statement after the candidate's is the interviewer's, as the overlay's unmarked line is",
       R"(["[candidate][AR/EN] Yes"])", {sentence_of(15)},
       {"[candidate][AR/EN] Yes", "[interviewer][EN] " + sentence_of(15)}},
      {"a long answer after the candidate's stays the interviewer's", R"(["[candidate][EN] Yes"])",
       {sentence_of(51)}, {"[candidate][EN] Yes", "[interviewer][EN] " + sentence_of(51)}},
      {"a line in no form counts as the interviewer's", R"(["legacy line"])", {sentence_of(12)},
       {"legacy line", "[interviewer][EN] " + sentence_of(12)}},
      {"nothing heard changes nothing", R"(["[interviewer][EN] Hi"])", {}, {"[interviewer][EN] Hi"}},
  };
  for (const HeardCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t id = open_round("transcript_json", "'" + c.stored + "'");
    const Result<void> appended = sessions::append_heard_transcripts(*state, id, c.heard);
    ASSERT_TRUE(appended) << appended.error();
    // Compares the parsed lines, so the case does not depend on how the JSON text is spaced or
    // escaped.
    EXPECT_EQ(ipc::Json::parse(round(id, "transcript_json")[0]).get<std::vector<std::string>>(), c.expected);
  }
}

TEST_F(TranscriptUpdateTest, HeardTranscriptsLeaveAnUnreadableTranscriptAsItIs) {
  // This column holds no JSON list to append to. The call must fail and keep the old text, because
  // writing a fresh list would destroy whatever was recorded there.
  const std::int64_t id = open_round("transcript_json", "'not a list'");
  const Result<void> appended = sessions::append_heard_transcripts(*state, id, {"Hello."});
  ASSERT_FALSE(appended);
  EXPECT_TRUE(appended.error().starts_with("Failed to update transcript: ")) << appended.error();
  EXPECT_EQ(round(id, "transcript_json")[0], "not a list");
}

}  // namespace

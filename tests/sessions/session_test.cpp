/*
 * Checks how a stored sessions row becomes a Session. Blank, odd or out-of-range columns are
 * settled while reading, so the first cases write raw values with SQL and compare what comes back.
 * The fixture supplies the connection and the insert helpers, and read() goes through
 * fetch_session. The later cases cover the JSON text of a session and the reading of several ids
 * in one call.
 */
#include "sessions/session.h"

#include <gtest/gtest.h>

#include <limits>

#include "candidates/candidate_fixture.h"
#include "json/json.h"

namespace {

class SessionReadingTest : public testing_support::CandidateFixture {
 protected:
  // A failed fetch is recorded as a test failure and gives a default Session, so an empty result
  // is not dereferenced and the calling case goes on to its own comparisons.
  sessions::Session read(std::int64_t id) {
    Result<sessions::Session> session = sessions::fetch_session(connection(), id);
    EXPECT_TRUE(session) << session.error();
    return session ? *session : sessions::Session{};
  }
};

struct PlannedLength {
  double stored;
  std::string session_type;
  double expected;
};

TEST_F(SessionReadingTest, PlannedLengthReadsAsOneOfTheFourOrTheTypesDefault) {
  const std::int64_t candidate = insert_candidate();
  // 44.6 reads as 45 and 14.5 as 15, so a value next to an allowed length is rounded to it, a half
  // going up. Others fall back by type: 0 gives 45 for technical, -15 gives 30 for culture. The
  // huge values do not fit an integer, so they must be ruled out before any conversion to one.
  const PlannedLength cases[] = {
      {0, "technical", 45},        {44.6, "screening", 45},   {14.5, "final", 15},
      {22.5, "screening", 15},     {-15, "culture", 30},      {60.4, " Final ", 60},
      {1e300, "technical", 45},    {-1e300, "final", 60},     {std::numeric_limits<double>::max(), "custom", 30},
  };
  for (const PlannedLength& length : cases) {
    sql("DELETE FROM sessions");
    const std::int64_t id = insert_session(candidate, "session_type", "'" + length.session_type + "'");
    Result<std::int64_t> stored = connection().execute("UPDATE sessions SET planned_duration_minutes = ?1 WHERE id = ?2",
                                                       {length.stored, id});
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(read(id).planned_duration_minutes, length.expected) << length.stored << " " << length.session_type;
  }
}

TEST_F(SessionReadingTest, EmptyAndLegacyColumnsReadAsTheirFallbacks) {
  const std::int64_t candidate = insert_candidate();
  // The blank question_mode falls back to interviewer_type and the blank started_at to created_at.
  // An override flag of 2 still reads as true.
  const std::int64_t id = insert_session(
      candidate, "interviewer_type, question_mode, started_at, created_at, suggestion_language, decision_overridden",
      "'hiring_manager', '', '', '2024-02-02 10:00:00', 'ARABIC', 2");
  const sessions::Session session = read(id);
  EXPECT_EQ(session.question_mode, "hiring_manager");
  EXPECT_EQ(session.started_at, "2024-02-02 10:00:00");
  EXPECT_EQ(session.suggestion_language, "ar");
  EXPECT_TRUE(session.decision_overridden);
  EXPECT_EQ(session.interviewer_id, std::nullopt);

  sql("UPDATE sessions SET suggestion_language = 'mixed'");
  EXPECT_EQ(read(id).suggestion_language, "en");
  sql("UPDATE sessions SET suggestion_language = ''");
  EXPECT_EQ(read(id).suggestion_language, "en");
}

TEST_F(SessionReadingTest, WrittenWithItsKeysInOrderAndLengthsAsFloats) {
  // The ids of 1 expected below rely on both rows being the first in their tables.
  const std::int64_t id = insert_session(insert_candidate(), "duration_minutes, session_type", "30, 'final'");
  const std::string written = json::to_text(read(id));
  EXPECT_TRUE(written.starts_with(R"({"id":1,"candidate_id":1,"transcript_json":"[]","report_json":"",)")) << written;
  EXPECT_NE(written.find(R"("duration_minutes":30.0,)"), std::string::npos) << written;
  EXPECT_NE(written.find(R"("interviewer_id":null,)"), std::string::npos) << written;
  EXPECT_TRUE(written.ends_with(R"("suggestion_language":"en","planned_duration_minutes":60.0})")) << written;
}

TEST_F(SessionReadingTest, ListedIdsAreReadInTheirOrderAndAMissingOneEndsTheRead) {
  const std::int64_t candidate = insert_candidate();
  const std::int64_t first = insert_session(candidate);
  const std::int64_t second = insert_session(candidate);
  Result<std::vector<sessions::Session>> both = sessions::fetch_sessions(connection(), {second, first});
  ASSERT_TRUE(both) << both.error();
  ASSERT_EQ(both->size(), 2u);
  EXPECT_EQ((*both)[0].id, second);
  EXPECT_EQ((*both)[1].id, first);

  // One missing id fails the whole call: the session found for the first id is not handed back,
  // and the error names the id that had no row.
  Result<std::vector<sessions::Session>> missing = sessions::fetch_sessions(connection(), {first, 404});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Failed to fetch session 404: Query returned no rows");
}

}  // namespace

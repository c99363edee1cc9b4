/*
 * Archives and restores rounds through the dispatcher and checks both the round and the summary
 * columns of its candidate. Archiving needs a finished round and takes it out of the candidate's
 * count and latest round; restoring brings it back with a status worked out anew. Both commands
 * depend on the same permission.
 */
#include "sessions/round_archive.h"

#include <gtest/gtest.h>

#include "sessions/round_fixture.h"
#include "sessions/session_summaries.h"

namespace {

using testing_support::kDatabaseTime;
using testing_support::kEarlier;

using RoundArchiveTest = testing_support::RoundFixture;

TEST_F(RoundArchiveTest, ArchivingRefusesAnOpenRound) {
  const std::int64_t id = open_round();
  // The whole database is compared before and after, so a stray write to another table would be
  // noticed too.
  const auto before = testing_support::dump(connection());
  EXPECT_EQ(fails("archive_session", session_arg(id)), "End the interview before archiving this session");
  EXPECT_EQ(testing_support::dump(connection()), before);
}

TEST_F(RoundArchiveTest, ArchivingTheNewestRoundMovesTheLatestRound) {
  const std::int64_t first = open_round("session_number, status, completed_at", "1, 'completed', '2025-01-01'");
  const std::int64_t second = open_round("session_number, status, completed_at", "2, 'completed', '2025-01-02'");
  // Fills in the summary from the two rows just inserted, giving the archive commands below a
  // known starting point.
  ASSERT_TRUE(sessions::refresh_candidate_session_summary(connection(), candidate_id));
  EXPECT_EQ(column("latest_session_id", candidate_id), std::to_string(second));

  const ipc::Json archived = ok("archive_session", session_arg(second));
  EXPECT_EQ(archived["status"], "archived");
  EXPECT_TRUE(std::regex_match(archived["archived_at"].get<std::string>(), kDatabaseTime));
  EXPECT_EQ(column("latest_session_id", candidate_id), std::to_string(first));
  EXPECT_EQ(column("total_sessions_count", candidate_id), "1");

  // Plants a value that is not a time. Archiving the same round again must succeed and replace it
  // with a fresh time.
  sql("UPDATE sessions SET archived_at = 'long ago' WHERE id = " + std::to_string(second));
  EXPECT_TRUE(std::regex_match(ok("archive_session", session_arg(second))["archived_at"].get<std::string>(),
                               kDatabaseTime));
  ok("archive_session", session_arg(first));
  // With no round left the latest id becomes SQL NULL, which the fixture shows as "NULL", while
  // the count becomes 0.
  EXPECT_EQ(column("latest_session_id", candidate_id), "NULL");
  EXPECT_EQ(column("total_sessions_count", candidate_id), "0");
}

TEST_F(RoundArchiveTest, RestoringTakesTheStatusFromTheEndTimeAlone) {
  struct Case {
    std::string status, completed_at, archived_at, expected_status;
  };
  // An end time gives "completed" and its absence gives "in_progress", whatever the stored status
  // was. The last row shows this most clearly: it goes in as "in_progress" with an end time and
  // comes back as "completed". The last two rows also show that restoring a round that is not
  // archived is accepted.
  const Case cases[] = {
      {"archived", "", "2025-01-03 00:00:00", "in_progress"},
      {"archived", kEarlier, "2025-01-03 00:00:00", "completed"},
      {"completed", kEarlier, "", "completed"},
      {"in_progress", kEarlier, "", "completed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status + " / '" + c.completed_at + "' / '" + c.archived_at + "'");
    const std::int64_t id = open_round("status, completed_at, archived_at",
                                       "'" + c.status + "', '" + c.completed_at + "', '" + c.archived_at + "'");
    const ipc::Json restored = ok("restore_session", session_arg(id));
    EXPECT_EQ(restored["status"], c.expected_status);
    EXPECT_EQ(restored["archived_at"], "");
    // Rounds from earlier cases stay with the same candidate, so the newest one has to win each
    // time.
    EXPECT_EQ(column("latest_session_id", candidate_id), std::to_string(id));
  }
}

TEST_F(RoundArchiveTest, ArchivingNeedsTheArchivePermission) {
  const std::int64_t id = open_round("status, completed_at", "'completed', '" + std::string(kEarlier) + "'");
  // Asked before the role changes, so the user still holds the permission and the missing round is
  // what gets reported.
  EXPECT_EQ(fails("archive_session", session_arg(404)), "Failed to fetch session 404: Query returned no rows");
  act_as("interviewer");
  for (const char* command : {"archive_session", "restore_session"}) {
    SCOPED_TRACE(command);
    // Restoring is held to the same permission as archiving, so both commands name
    // archive_candidate in the refusal.
    EXPECT_EQ(fails(command, session_arg(id)), "403 Forbidden: interviewer cannot perform archive_candidate");
  }
  EXPECT_EQ(round(id, "status")[0], "completed");
}

}  // namespace

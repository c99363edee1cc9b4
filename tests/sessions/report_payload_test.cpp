/*
 * Exercises the two commands that assemble a report from a role, a candidate and a round. The
 * candidate report has to pick a round itself, and a table of stored rounds fixes the rule for
 * that choice. The session report is told which round to use and has to settle which role to show.
 * The remaining tests cover mismatched ids and a missing user, with a second role from the set-up
 * serving as the wrong one.
 */
#include "sessions/report_payload.h"

#include <gtest/gtest.h>

#include "sessions/round_fixture.h"

namespace {

// Adds a second role beside role 1, and builders for the arguments of the two report commands.
class ReportPayloadTest : public testing_support::RoundFixture {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because the insert below needs its database.
    RoundFixture::SetUp();
    sql("INSERT INTO roles (title, seniority, jd_text, notes, question_bank_json, question_bank_cache_json) "
        "VALUES ('Designer', 'Junior', 'Draw screens', '', '[]', '[]')");
    // Must be read directly after the insert, since another insert on this connection would change
    // the value.
    other_role = connection().last_insert_rowid();
  }

  static std::string candidate_report_args(std::int64_t role, std::int64_t candidate) {
    return R"({"roleId":)" + std::to_string(role) + R"(,"candidateId":)" + std::to_string(candidate) + "}";
  }
  static std::string session_report_args(std::int64_t role, std::int64_t candidate, std::int64_t session) {
    return R"({"roleId":)" + std::to_string(role) + R"(,"candidateId":)" + std::to_string(candidate) +
           R"(,"sessionId":)" + std::to_string(session) + "}";
  }

  // Id of the second role, filled in by SetUp.
  std::int64_t other_role = 0;
};

// A round as the choice table describes it. An empty completed_at means that it is still open, and
// number is the session number, which the choice must not depend on.
struct StoredRound {
  std::string completed_at;
  std::string created_at;
  int number = 1;
  bool archived = false;
};

struct ChoiceCase {
  std::string name;
  std::vector<StoredRound> rounds;
  int chosen;  // index into rounds; -1 when there is no round to show
};

// Among rounds that are not archived, the latest completion wins, then the higher id; with no
// completion, the newest open round is taken. In the "not text" case a plain string comparison
// would pick index 0, because "T" sorts after a space. Read as times, 09:00 is later than 08:00 on
// the same day, so index 1 is right.
const std::vector<ChoiceCase> kChoiceCases = {
    {"only an open round", {{"", "2025-01-01 09:00:00"}}, 0},
    {"all rounds archived", {{"2025-01-02 10:00:00", "2025-01-01 09:00:00", 1, true}}, -1},
    {"no round at all", {}, -1},
    {"the later completion whatever the numbers",
     {{"2025-03-01 10:00:00", "2025-01-01 09:00:00", 1}, {"2025-02-01 10:00:00", "2025-01-02 09:00:00", 2}},
     0},
    {"completion times compared as times, not text",
     {{"2025-03-01T08:00:00", "2025-01-01 09:00:00", 1}, {"2025-03-01 09:00:00", "2025-01-02 09:00:00", 2}},
     1},
    {"equal completion times choose the higher id",
     {{"2025-02-01 10:00:00", "2025-01-01 09:00:00", 2}, {"2025-02-01 10:00:00", "2025-01-02 09:00:00", 1}},
     1},
    {"a completed round before a newer open one",
     {{"2025-02-01 10:00:00", "2025-01-01 09:00:00", 1}, {"", "2025-03-01 09:00:00", 2}},
     0},
    {"an archived later completion is passed over",
     {{"2025-02-01 10:00:00", "2025-01-01 09:00:00", 1}, {"2025-03-01 10:00:00", "2025-01-02 09:00:00", 2, true}},
     0},
    {"a completion time of spaces counts as open",
     {{"   ", "2025-01-01 09:00:00", 1}, {"", "2025-01-02 09:00:00", 2}},
     1},
};

TEST_F(ReportPayloadTest, TheCandidateReportShowsTheLatestCompletedRoundElseTheNewest) {
  for (const ChoiceCase& c : kChoiceCases) {
    SCOPED_TRACE(c.name);
    // A fresh candidate for each case keeps the rounds of earlier cases out of the choice.
    const std::int64_t candidate = insert_candidate();
    std::vector<std::int64_t> ids;
    for (const StoredRound& r : c.rounds) {
      // The status is worked out from the other fields, with archived before completed. A
      // completed_at of spaces is not empty, so that round is stored as "completed"; the case
      // still expects it to count as open, so the time decides and not the status.
      ids.push_back(insert_session(candidate, "role_id, session_number, completed_at, created_at, archived_at, status",
                                   "1, " + std::to_string(r.number) + ", '" + r.completed_at + "', '" + r.created_at +
                                       "', '" + (r.archived ? "2025-04-01 00:00:00" : "") + "', '" +
                                       (r.archived               ? "archived"
                                        : r.completed_at.empty() ? "in_progress"
                                                                 : "completed") +
                                       "'"));
    }
    const std::string args = candidate_report_args(1, candidate);
    // When every round is archived the candidate gets the same error as one who has no rounds at
    // all.
    if (c.chosen < 0) {
      EXPECT_EQ(fails("get_candidate_report", args),
                "No interview session found for candidate " + std::to_string(candidate));
    } else {
      EXPECT_EQ(ok("get_candidate_report", args)["session"]["id"], ids[c.chosen]);
    }
  }
}

TEST_F(ReportPayloadTest, APayloadIsTheRoleTheCandidateAndTheRoundInThatOrder) {
  const std::int64_t id = open_round("decision", "'Hire'");
  const ipc::Reply reply =
      testing_support::invoke(dispatcher, "get_session_report", session_report_args(1, candidate_id, id));
  ASSERT_TRUE(reply.ok) << testing_support::error_text(reply);
  // Checked on the raw text, because the position of the role within the reply has to be seen
  // before parsing.
  EXPECT_EQ(reply.json.rfind(R"({"role":{"id":1,)", 0), 0u) << reply.json;
  const ipc::Json payload = ipc::Json::parse(reply.json);
  EXPECT_EQ(payload["candidate"], candidate(candidate_id));
  // The round in the report must equal what get_session returns for it, so the two commands cannot
  // drift apart.
  EXPECT_EQ(payload["session"], ok("get_session", session_arg(id)));
  // The candidate has just this one round, so the candidate report has to choose it and give the
  // same payload.
  EXPECT_EQ(ok("get_candidate_report", candidate_report_args(1, candidate_id)), payload);
}

TEST_F(ReportPayloadTest, TheSessionReportCarriesTheRoleTheRoundWasRunFor) {
  // Despite their names, own_role and no_role hold round ids; other_role is the one that holds a
  // role id.
  const std::int64_t own_role = open_round();  // role 1
  // A role_id of 0 stands for a round with no role recorded.
  const std::int64_t no_role = insert_session(candidate_id, "role_id", "0");
  struct Case {
    std::string name;
    std::int64_t session;
    std::int64_t role_sent;
    std::int64_t role_shown;
  };
  const Case cases[] = {
      {"the round's own role, whatever is sent", own_role, other_role, 1},
      {"an unknown role sent", own_role, 404, 1},
      {"a round without a role takes the one sent", no_role, other_role, other_role},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ok("get_session_report", session_report_args(c.role_sent, candidate_id, c.session))["role"]["id"],
              c.role_shown);
  }
  // The role sent is looked up only when the round has none. That is why 404 fails here but was
  // accepted for the round with its own role.
  EXPECT_EQ(fails("get_session_report", session_report_args(404, candidate_id, no_role)),
            "Failed to fetch role 404: Query returned no rows");
}

TEST_F(ReportPayloadTest, ARoundOrCandidateOfSomeoneElseIsRefused) {
  const std::int64_t id = open_round();
  const std::int64_t stranger = insert_candidate();
  const std::int64_t strangers_round = insert_session(stranger, "role_id", "1");
  // The mismatch is tried both ways round: another candidate's round under this candidate, then
  // this candidate's round under another.
  EXPECT_EQ(fails("get_session_report", session_report_args(1, candidate_id, strangers_round)),
            "Session does not belong to this candidate");
  EXPECT_EQ(fails("get_session_report", session_report_args(1, stranger, id)),
            "Session does not belong to this candidate");
  EXPECT_EQ(fails("get_session_report", session_report_args(1, candidate_id, 404)),
            "Failed to fetch session 404: Query returned no rows");

  const std::string moved = std::to_string(candidate_id);
  EXPECT_EQ(fails("get_candidate_report", candidate_report_args(other_role, candidate_id)),
            "Candidate " + moved + " does not belong to role " + std::to_string(other_role));
  // Moving the candidate to the second role swaps the two outcomes: role 1 is now refused and the
  // second role accepted.
  sql("UPDATE candidates SET role_id = " + std::to_string(other_role) + " WHERE id = " + moved);
  EXPECT_EQ(fails("get_candidate_report", candidate_report_args(1, candidate_id)),
            "Candidate " + moved + " does not belong to role 1");
  // The round was opened for role 1 and is not touched by the move, yet the candidate report shows
  // the role that was sent. The session report would show the round's own.
  EXPECT_EQ(ok("get_candidate_report", candidate_report_args(other_role, candidate_id))["role"]["id"], other_role);
}

TEST_F(ReportPayloadTest, ReportsNeedAnActiveUser) {
  const std::int64_t id = open_round();
  // Leaves no active user, while the ids in the arguments stay valid, so the refusal can only come
  // from the user check.
  act_as("");
  EXPECT_EQ(fails("get_session_report", session_report_args(1, candidate_id, id)),
            "403 Forbidden: complete user setup first");
  EXPECT_EQ(fails("get_candidate_report", candidate_report_args(1, candidate_id)),
            "403 Forbidden: complete user setup first");
}

}  // namespace

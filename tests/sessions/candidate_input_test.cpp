/*
 * Runs the submit_candidate_input command against a database and reads back what it stored. The
 * cases check which round receives the input, how the score is merged into the round's stored
 * scores, which scores are refused, and how the decision and notes reach the round, the
 * candidate's history and the audit log. The fixture supplies an admin and two interviewers, and
 * the cases switch between them, because the acting user decides which rounds qualify.
 */
#include "sessions/candidate_input.h"

#include <gtest/gtest.h>

#include "sessions/round_fixture.h"

namespace {

class CandidateInputTest : public testing_support::RoundFixture {
 protected:
  // The base set-up must come first, as the query and the added users need its database.
  void SetUp() override {
    RoundFixture::SetUp();
    admin = std::stoll(testing_support::scalar(connection(), "SELECT id FROM users WHERE role = 'admin'"));
    interviewer = add_user("Ivo", "interviewer");
    colleague = add_user("Cleo", "interviewer");
  }

  // The score goes in unquoted, so "5.0" or "1e9" reaches the command as a JSON number written
  // just so. Decision and notes are placed between quotes without escaping, so a caller must pass
  // text that is already valid inside a JSON string.
  static std::string input_args(std::int64_t candidate, const std::string& score, const std::string& decision = "Hire",
                                const std::string& notes = "Strong") {
    return R"({"input":{"candidate_id":)" + std::to_string(candidate) + R"(,"score":)" + score + R"(,"decision":")" +
           decision + R"(","notes":")" + notes + R"("}})";
  }

  std::int64_t admin = 0;
  std::int64_t interviewer = 0;
  std::int64_t colleague = 0;
};

// A round of the case's candidate: its number, whether the acting interviewer ran it
// (else a colleague did), whether it is archived and whether it is completed.
struct PlannedRound {
  int number;
  bool mine;
  bool archived = false;
  bool completed = false;
};

struct TargetCase {
  std::string name;
  bool as_admin;  // else as the interviewer of the "mine" rounds
  std::vector<PlannedRound> rounds;
  int target;  // index into rounds; -1 when the input is refused
};

const std::vector<TargetCase> kTargetCases = {
    {"the higher number wins", false, {{1, true}, {2, true}}, 1},
    {"the higher number wins over the newer row", false, {{3, true}, {2, true}}, 0},
    {"a completed round qualifies", false, {{1, true, false, true}}, 0},
    {"an archived higher round is skipped", false, {{1, true}, {2, true, true}}, 0},
    {"a colleague's higher round is skipped", false, {{1, true}, {2, false}}, 0},
    {"only archived rounds are refused", false, {{1, true, true}}, -1},
    {"no round at all is refused", false, {}, -1},
    {"an admin who only watched is refused", true, {{1, true}}, -1},
};

TEST_F(CandidateInputTest, TheInputLandsInTheActingInterviewersLatestUnarchivedRound) {
  for (const TargetCase& c : kTargetCases) {
    SCOPED_TRACE(c.name);
    // A new candidate for each case, so rounds from earlier cases cannot be chosen.
    const std::int64_t candidate = insert_candidate();
    std::vector<std::int64_t> ids;
    for (const PlannedRound& r : c.rounds) {
      // Empty strings, not NULL, mark a round as not archived and not completed.
      ids.push_back(insert_session(
          candidate, "role_id, session_number, interviewer_id, archived_at, status, completed_at",
          "1, " + std::to_string(r.number) + ", " + std::to_string(r.mine ? interviewer : colleague) + ", '" +
              (r.archived ? "2025-01-03 00:00:00" : "") + "', '" + (r.completed ? "completed" : "in_progress") +
              "', '" + (r.completed ? "2025-01-02 00:00:00" : "") + "'"));
    }
    if (!c.as_admin) become(interviewer);
    const std::string args = input_args(candidate, "4");
    if (c.target < 0) {
      EXPECT_EQ(fails("submit_candidate_input", args), "Start an interview session before submitting your input");
    } else {
      EXPECT_EQ(ok("submit_candidate_input", args)["id"], ids[c.target]);
    }
    // Looks at every round, not just the target: the chosen one turns 4 into 4.0 and the others
    // keep "{}". A target of -1 equals no index, so after a refusal all rounds must be untouched.
    for (std::size_t i = 0; i < ids.size(); ++i) {
      EXPECT_EQ(round(ids[i], "final_scores_json")[0], static_cast<int>(i) == c.target ? R"({"overall":4.0})" : "{}")
          << "round " << i;
    }
    // The next case relies on starting as the admin, because only the interviewer cases switch
    // user.
    become(admin);
  }
}

struct MergeCase {
  std::string name;
  std::string stored;  // final_scores_json before
  std::string score;   // as the page sends it
  std::string expected;
};

// In the third case a score of 5 replaces the stored overall of 2 and leaves the other keys'
// values alone. "Zeal" comes first because upper-case letters sort before lower-case ones by byte.
// Stored text that is not a JSON object is dropped whole.
const std::vector<MergeCase> kMergeCases = {
    {"an array is replaced", "[1,2]", "4", R"({"overall":4.0})"},
    {"broken text is replaced", "{\"overall\":", "3.5", R"({"overall":3.5})"},
    {"other keys stay, in byte order", R"({"technical":4,"Zeal":1.5,"overall":2,"communication":{"a":1}})", "5",
     R"({"Zeal":1.5,"communication":{"a":1},"overall":5.0,"technical":4})"},
    {"zero is a float", "{}", "0", R"({"overall":0.0})"},
    {"the top of the range", "{}", "5.0", R"({"overall":5.0})"},
};

TEST_F(CandidateInputTest, TheScoreBecomesTheFloatOverallBesideTheStoredKeys) {
  for (const MergeCase& c : kMergeCases) {
    SCOPED_TRACE(c.name);
    const std::int64_t id =
        open_round("interviewer_id, final_scores_json", std::to_string(admin) + ", '" + c.stored + "'");
    ok("submit_candidate_input", input_args(candidate_id, c.score));
    EXPECT_EQ(round(id, "final_scores_json")[0], c.expected);
    // The cases share one candidate, so each removes its round; otherwise an earlier round could
    // receive the next case's input.
    sql("DELETE FROM sessions WHERE id = " + std::to_string(id));
  }
}

TEST_F(CandidateInputTest, AScoreOutsideTheRangeIsRefusedBeforeThePermission) {
  const std::int64_t id = open_round("interviewer_id", std::to_string(admin));
  // The user is changed so that a permission check would refuse too. Getting the range message
  // shows that the score is checked first.
  act_as("");
  // Comparing the whole database before and after shows that a refused score writes nothing at
  // all.
  const auto before = testing_support::dump(connection());
  for (const char* score : {"5.01", "-0.1", "1e9"}) {
    SCOPED_TRACE(score);
    EXPECT_EQ(fails("submit_candidate_input", input_args(candidate_id, score)), "Score must be between 0 and 5");
  }
  EXPECT_EQ(testing_support::dump(connection()), before);
  EXPECT_EQ(round(id, "final_scores_json")[0], "{}");
}

TEST_F(CandidateInputTest, DecisionAndNotesAreTrimmedAndTheHistoryFollows) {
  const std::int64_t id = open_round("interviewer_id, decision, manager_notes, decision_overridden",
                                     std::to_string(admin) + ", 'No Hire', 'old notes', 1");
  // The doubled backslash leaves \n in the JSON text, which parses to a newline, so trimming has
  // to remove line breaks as well as spaces.
  const ipc::Json reply = ok("submit_candidate_input", input_args(candidate_id, "4", "  Strong Hire \\n", " ok "));
  EXPECT_EQ(reply["decision"], "Strong Hire");
  EXPECT_EQ(reply["manager_notes"], "ok");
  EXPECT_EQ(reply["final_scores_json"], R"({"overall":4.0})");
  // The flag was set to 1 when the round was opened, and submitting input does not clear it.
  EXPECT_EQ(reply["decision_overridden"], true);

  // The history is JSON text on the candidate's row and must carry the trimmed decision and merged
  // scores of the round.
  const ipc::Json history = ipc::Json::parse(column("session_history_json", candidate_id));
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]["decision"], "Strong Hire");
  EXPECT_EQ(history[0]["scores_json"], R"({"overall":4.0})");
  EXPECT_EQ(audit().back(),
            (std::vector<std::string>{"submit_candidate_input", "session", std::to_string(id), "Strong Hire"}));

  // A blank decision and empty notes are accepted and overwrite the earlier values, and the
  // round's existing history entry follows.
  ok("submit_candidate_input", input_args(candidate_id, "2", " ", ""));
  EXPECT_EQ(round(id, "decision, manager_notes"), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(ipc::Json::parse(column("session_history_json", candidate_id))[0]["decision"], "");
}

}  // namespace

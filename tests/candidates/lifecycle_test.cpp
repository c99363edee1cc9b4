/*
 * Tests the commands that move a candidate through its life: stage changes, soft deletion and
 * restoring, archiving, rejecting, the final decision, the archived lists and permanent deletion.
 * Most tests are tables of cases run by a parameterised test: the fixture writes a row in a chosen
 * state, commands are sent as JSON, and the row, its change time and the audit log are compared.
 * Soft deletion puts "deleted" into the stage and keeps the old stage in previous_pipeline_stage,
 * which restoring depends on. Permanent deletion accepts only such a row and must take everything
 * or nothing.
 */
#include "candidates/lifecycle.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "candidates/candidate_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::dump;
using testing_support::rows;
using testing_support::scalar;

// Starting change time for the rows, far enough back that any stamp set to the present differs
// from it.
constexpr const char* kLongAgo = "2000-01-01 00:00:00";
constexpr const char* kPoisonedDatabase = "DB lock poisoned: poisoned lock: another task failed inside";

// An administrator is active and role 1 exists, active.
class CandidateLifecycleTest : public testing_support::CandidateFixture {
 protected:
  // The base set-up has to run first, because it creates the administrator whose id is looked up
  // here.
  void SetUp() override {
    CandidateFixture::SetUp();
    admin_id = std::stoll(scalar(connection(), "SELECT id FROM users WHERE role = 'admin'"));
  }

  // A candidate of role 1 whose last lifecycle change lies at changed_at; its id.
  std::int64_t add_candidate(const std::string& status = "active", const std::string& stage = "not_started",
                             const std::string& previous = "not_started", int archived = 0,
                             const std::string& changed_at = kLongAgo) {
    // The row is written by SQL and not by commands, so it can hold states the commands refuse,
    // such as an unknown stage. The texts are pasted between quotes and must not contain any.
    return insert_candidate("status, pipeline_stage, previous_pipeline_stage, is_archived, status_changed_at",
                            "'" + status + "', '" + stage + "', '" + previous + "', " + std::to_string(archived) +
                                ", '" + changed_at + "'");
  }

  // A round of the candidate with one rubric score.
  void add_scored_round(std::int64_t candidate_id) {
    // The score refers to the round by its id, so the round is inserted first.
    const std::int64_t round = insert_session(candidate_id, "role_id", "1");
    sql("INSERT INTO interview_scores (session_id, question_text, category, score) VALUES (" + std::to_string(round) +
        ", 'Why?', 'technical', 4)");
  }

  // status, pipeline_stage, previous_pipeline_stage, is_archived.
  Rows state(std::int64_t candidate_id = 1) {
    // Reads the raw columns. The archive flag here may be 0 while the record says is_archived is
    // true, because the record also looks at the stage.
    return rows(connection(),
                "SELECT status, pipeline_stage, previous_pipeline_stage, is_archived FROM candidates WHERE id = " +
                    std::to_string(candidate_id));
  }

  // Who acted, besides what the fixture's audit() shows.
  Rows audit_with_actor() {
    // Ordered by id, so back() is the latest entry.
    return rows(connection(), "SELECT user_id, action, entity_type, entity_id, details FROM audit_logs ORDER BY id");
  }

  // The audit actions only, in order.
  std::vector<std::string> audited_actions() {
    std::vector<std::string> actions;
    for (const auto& row : audit()) actions.push_back(row[0]);
    return actions;
  }

  // Set in SetUp; the id that audit rows carry while the administrator is acting.
  std::int64_t admin_id = 0;
};

// Arguments for the commands that take only a candidate, with the key in camelCase.
std::string by_id(std::int64_t candidate_id) { return R"({"candidateId":)" + std::to_string(candidate_id) + "}"; }

// The stage is pasted in unescaped, so it must be valid inside a JSON string.
std::string stage_args(std::int64_t candidate_id, const std::string& stage) {
  return R"({"input":{"candidate_id":)" + std::to_string(candidate_id) + R"(,"pipeline_stage":")" + stage + R"("}})";
}

// Candidate 1 starts in the given state, the commands run in order, each
// replying, and the row, its change time and the audit log end as expected.
struct SequenceCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // or underscores.
  const char* name;
  std::vector<std::string> start;  // status, stage, previous stage, archive flag
  // Command names, run one after another on candidate 1; the last one decides what reply is
  // expected.
  std::vector<std::string> commands;
  // The same four columns as start, compared with the raw row.
  std::vector<std::string> after;
  bool touched;  // status_changed_at set to now
  // The exact audit actions in order; an empty list means that nothing may be logged.
  std::vector<std::string> audited;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }

class LifecycleSequenceTest : public CandidateLifecycleTest, public ::testing::WithParamInterface<SequenceCase> {};

// Only the state after the last command is compared. For "SoftDeleteAndRestore", deleting turns
// pending_review / in_progress into deleted / pending_review with the flag at 1; restoring copies
// pending_review back, leaves it as the previous stage too, and clears the flag.
TEST_P(LifecycleSequenceTest, EndsInState) {
  const SequenceCase& c = GetParam();
  // The flag is kept as text to match what the query returns, and is converted only for the
  // insert.
  add_candidate(c.start[0], c.start[1], c.start[2], std::stoi(c.start[3]));
  ipc::Json reply;
  for (const std::string& command : c.commands) {
    // The stage command needs a target as well as an id, and in this table the target is always
    // "completed".
    reply = ok(command, command == "update_candidate_pipeline_stage" ? stage_args(1, "completed") : by_id(1));
  }
  EXPECT_EQ(state(), Rows{c.after});
  // True if the stamp has moved away from its starting value; cases expecting false show commands
  // that leave the row alone.
  EXPECT_EQ(scalar(connection(), "SELECT status_changed_at FROM candidates") != kLongAgo, c.touched);
  EXPECT_EQ(audited_actions(), c.audited);
  // Deleting replies with null, so there is no record to compare and the test ends here.
  if (c.commands.back() == "delete_candidate") {
    EXPECT_EQ(reply, nullptr);
    return;
  }
  // The reply is the candidate as the reader shows it afterwards.
  EXPECT_EQ(reply, candidate(1));
  EXPECT_EQ(reply["pipeline_stage"], c.after[1]);
  // In the record a candidate counts as archived by its flag or by being soft-deleted, so either
  // one must give true.
  EXPECT_EQ(reply["is_archived"], c.after[3] == "1" || c.after[1] == "deleted");
}

// Rules the table pins down: soft deletion is audited as archive_candidate, while stage changes
// and restores are not audited. Deleting twice keeps the remembered stage, or "deleted" would
// become the stage to return to. Restoring or unarchiving falls back to not_started when the
// remembered stage is unknown or is itself "deleted". Restoring a candidate that is merely
// archived changes nothing, and unrejecting one that is not rejected is logged but leaves the row
// and its time untouched.
INSTANTIATE_TEST_SUITE_P(
    Table, LifecycleSequenceTest,
    ::testing::Values(
        SequenceCase{"StageRemembersTheOldOne",
                     {"active", "pending_review", "in_progress", "0"},
                     {"update_candidate_pipeline_stage"},
                     {"active", "completed", "pending_review", "0"},
                     true,
                     {}},
        SequenceCase{"StageOfARejectedArchivedCandidate",
                     {"rejected", "not_started", "not_started", "1"},
                     {"update_candidate_pipeline_stage"},
                     {"rejected", "completed", "not_started", "1"},
                     true,
                     {}},
        SequenceCase{"SoftDelete",
                     {"active", "pending_review", "in_progress", "0"},
                     {"delete_candidate"},
                     {"active", "deleted", "pending_review", "1"},
                     true,
                     {"archive_candidate"}},
        SequenceCase{"SoftDeleteTwiceKeepsTheStageToReturnTo",
                     {"active", "pending_review", "in_progress", "0"},
                     {"delete_candidate", "delete_candidate"},
                     {"active", "deleted", "pending_review", "1"},
                     true,
                     {"archive_candidate", "archive_candidate"}},
        SequenceCase{"SoftDeleteAndRestore",
                     {"active", "pending_review", "in_progress", "0"},
                     {"delete_candidate", "restore_candidate"},
                     {"active", "pending_review", "pending_review", "0"},
                     true,
                     {"archive_candidate"}},
        SequenceCase{"RestoreToAnUnknownStageStartsOver",
                     {"active", "deleted", "shortlisted", "1"},
                     {"restore_candidate"},
                     {"active", "not_started", "shortlisted", "0"},
                     true,
                     {}},
        SequenceCase{"RestoreOfAnArchivedCandidateChangesNothing",
                     {"active", "in_progress", "not_started", "1"},
                     {"restore_candidate"},
                     {"active", "in_progress", "not_started", "1"},
                     false,
                     {}},
        SequenceCase{"Archive",
                     {"rejected", "completed", "in_progress", "0"},
                     {"archive_candidate"},
                     {"rejected", "completed", "in_progress", "1"},
                     true,
                     {"archive_candidate"}},
        SequenceCase{"Unarchive",
                     {"active", "in_progress", "not_started", "1"},
                     {"unarchive_candidate"},
                     {"active", "in_progress", "not_started", "0"},
                     true,
                     {"unarchive_candidate"}},
        SequenceCase{"UnarchiveUndoesASoftDelete",
                     {"active", "deleted", "completed", "1"},
                     {"unarchive_candidate"},
                     {"active", "completed", "completed", "0"},
                     true,
                     {"unarchive_candidate"}},
        SequenceCase{"UnarchiveToAnUnknownStageStartsOver",
                     {"active", "deleted", "deleted", "1"},
                     {"unarchive_candidate"},
                     {"active", "not_started", "deleted", "0"},
                     true,
                     {"unarchive_candidate"}},
        SequenceCase{"RejectAndUnreject",
                     {"active", "in_progress", "not_started", "0"},
                     {"reject_candidate", "unreject_candidate"},
                     {"active", "in_progress", "not_started", "0"},
                     true,
                     {"reject_candidate", "unreject_candidate"}},
        SequenceCase{"Reject",
                     {"Resume uploaded", "deleted", "completed", "1"},
                     {"reject_candidate"},
                     {"rejected", "deleted", "completed", "1"},
                     true,
                     {"reject_candidate"}},
        SequenceCase{"UnrejectOfAnActiveCandidateIsAuditedOnly",
                     {"active", "in_progress", "not_started", "0"},
                     {"unreject_candidate"},
                     {"active", "in_progress", "not_started", "0"},
                     false,
                     {"unreject_candidate"}},
        SequenceCase{"UnrejectLeavesAHiredCandidateHired",
                     {"hired", "completed", "in_progress", "0"},
                     {"unreject_candidate"},
                     {"hired", "completed", "in_progress", "0"},
                     false,
                     {"unreject_candidate"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CandidateLifecycleTest, AuditRowsNameTheActorAndTheCandidate) {
  add_candidate();
  ok("reject_candidate", by_id(1));
  ok("delete_candidate", by_id(1));
  const std::string admin = std::to_string(admin_id);
  // The soft deletion appears under the name archive_candidate, and both rows have empty details.
  EXPECT_EQ(audit_with_actor(), (Rows{{admin, "reject_candidate", "candidate", "1", ""},
                                      {admin, "archive_candidate", "candidate", "1", ""}}));
}

// A soft-deleted candidate must be restored first: overwriting its stage
// would leave one that neither restoring nor permanent deletion accepts.
TEST_F(CandidateLifecycleTest, StageChangeOfASoftDeletedCandidateIsRefused) {
  add_candidate("active", "deleted", "in_progress", 1);
  const auto before = dump(connection());
  EXPECT_EQ(fails("update_candidate_pipeline_stage", stage_args(1, "completed")),
            "Restore this candidate before changing its pipeline stage");
  EXPECT_EQ(dump(connection()), before);
  // The refused change has not disturbed the remembered stage, so restoring still leads back to
  // in_progress.
  EXPECT_EQ(ok("restore_candidate", by_id(1))["pipeline_stage"], "in_progress");
}

TEST_F(CandidateLifecycleTest, StageChangeFollowsTheRoleStatus) {
  add_candidate();
  // Without a WHERE this changes all roles, but role 1 is the only one here. A role that is
  // closing soon still allows stage changes.
  sql("UPDATE roles SET status = 'closing_soon'");
  EXPECT_EQ(ok("update_candidate_pipeline_stage", stage_args(1, "completed"))["pipeline_stage"], "completed");
  for (const char* status : {"closed", "deleted"}) {
    sql(std::string("UPDATE roles SET status = '") + status + "'");
    // Taken anew in each round, after the role's status has been changed on purpose.
    const auto before = dump(connection());
    EXPECT_EQ(fails("update_candidate_pipeline_stage", stage_args(1, "in_progress")),
              "Closed or deleted roles are read-only")
        << status;
    EXPECT_EQ(dump(connection()), before);
  }
}

// Words are checked before the database lock, so a poisoned lock shows which
// inputs never reach it.
struct LifecycleEarlyCheckCase {
  // A command, its arguments and the error it must give; whether that is the lock error tells how
  // far the input got.
  const char* command;
  std::string args;
  const char* error;
};

class LifecycleEarlyCheckTest : public CandidateLifecycleTest, public ::testing::WithParamInterface<LifecycleEarlyCheckCase> {};

TEST_P(LifecycleEarlyCheckTest, WithThePoisonedLock) {
  // Candidate 1 exists, so an error about a missing candidate cannot stand in for the expected
  // one.
  add_candidate();
  poison_database_lock();
  EXPECT_EQ(fails(GetParam().command, GetParam().args), GetParam().error);
}

// The decision is pasted in unescaped, which lets a case pass JSON escapes such as \n through to
// the parser.
std::string decision_args(const std::string& decision) {
  return R"({"input":{"candidate_id":1,"decision":")" + decision + R"("}})";
}

constexpr const char* kInvalidStage = "Invalid candidate pipeline stage";
constexpr const char* kInvalidDecision = "Decision must be HIRE, REJECT, or MORE INFO";

// Stage words must match exactly: a capital, a leading blank or an empty text is refused, and so
// is "deleted", although rows do hold that stage. Of the decisions, "hired" and "more  info" with
// two blanks are no accepted words. The last four cases have nothing wrong with their input and so
// get as far as the poisoned lock.
INSTANTIATE_TEST_SUITE_P(
    Table, LifecycleEarlyCheckTest,
    ::testing::Values(LifecycleEarlyCheckCase{"update_candidate_pipeline_stage", stage_args(1, "Completed"), kInvalidStage},
                      LifecycleEarlyCheckCase{"update_candidate_pipeline_stage", stage_args(1, " completed"), kInvalidStage},
                      LifecycleEarlyCheckCase{"update_candidate_pipeline_stage", stage_args(1, "deleted"), kInvalidStage},
                      LifecycleEarlyCheckCase{"update_candidate_pipeline_stage", stage_args(1, ""), kInvalidStage},
                      LifecycleEarlyCheckCase{"set_candidate_final_decision", decision_args("hired"), kInvalidDecision},
                      LifecycleEarlyCheckCase{"set_candidate_final_decision", decision_args("yes"), kInvalidDecision},
                      LifecycleEarlyCheckCase{"set_candidate_final_decision", decision_args(" "), kInvalidDecision},
                      LifecycleEarlyCheckCase{"set_candidate_final_decision", decision_args("more  info"), kInvalidDecision},
                      LifecycleEarlyCheckCase{"update_candidate_pipeline_stage", stage_args(1, "completed"), kPoisonedDatabase},
                      LifecycleEarlyCheckCase{"set_candidate_final_decision", decision_args("hire"), kPoisonedDatabase},
                      LifecycleEarlyCheckCase{"list_archived_candidates", "{}", kPoisonedDatabase},
                      LifecycleEarlyCheckCase{"permanently_delete_candidate", by_id(1), kPoisonedDatabase}));

struct DecisionCase {
  // Written as it appears inside the JSON string, escapes included.
  const char* sent;
  // The word expected in the reply, in the row and in the audit details.
  const char* stored;
};

class FinalDecisionTest : public CandidateLifecycleTest, public ::testing::WithParamInterface<DecisionCase> {};

// The decision is recorded beside the status and the stage, never instead of them.
TEST_P(FinalDecisionTest, StoresTheCanonicalWord) {
  add_candidate("active", "pending_review", "in_progress", 0);
  // A second user takes the decision, so that the recorded id can be told apart from the
  // administrator's. It also shows that a hiring manager may decide.
  const std::int64_t manager = add_user("Hana", "hiring_manager");
  become(manager);
  const ipc::Json decided = ok("set_candidate_final_decision", decision_args(GetParam().sent));
  EXPECT_EQ(decided["final_decision"], GetParam().stored);
  EXPECT_EQ(decided["final_decision_by"], manager);
  // The time depends on when the test runs, so it is only checked for not being empty.
  EXPECT_NE(decided["final_decision_at"], "");
  EXPECT_EQ(decided["status"], "active");
  // A decision is no lifecycle change, so the change time stays at its starting value.
  EXPECT_EQ(decided["status_changed_at"], kLongAgo);
  EXPECT_EQ(state(), (Rows{{"active", "pending_review", "in_progress", "0"}}));
  EXPECT_EQ(audit_with_actor().back(),
            (std::vector<std::string>{std::to_string(manager), "final_decision", "candidate", "1", GetParam().stored}));
}

INSTANTIATE_TEST_SUITE_P(Table, FinalDecisionTest,
                         ::testing::Values(DecisionCase{"hire", "HIRE"}, DecisionCase{" Reject\\n", "REJECT"},
                                           DecisionCase{"\\u00a0More_Info ", "MORE INFO"},
                                           DecisionCase{"MORE INFO", "MORE INFO"}));

TEST_F(CandidateLifecycleTest, ALaterDecisionReplacesTheEarlierOne) {
  add_candidate();
  ok("set_candidate_final_decision", decision_args("reject"));
  // The second call needs no reset in between, and the row ends up with the later word.
  EXPECT_EQ(ok("set_candidate_final_decision", decision_args("hire"))["final_decision"], "HIRE");
  EXPECT_EQ(scalar(connection(), "SELECT final_decision FROM candidates"), "HIRE");
}

// Each refusal leaves the whole database as it was.
struct LifecycleRefusalCase {
  // Role name of the acting user. With an empty one the command answers that user setup must be
  // completed first.
  const char* acting;
  const char* command;
  std::string args;
  const char* error;
};

class LifecycleRefusalTest : public CandidateLifecycleTest, public ::testing::WithParamInterface<LifecycleRefusalCase> {};

TEST_P(LifecycleRefusalTest, ChangesNothing) {
  // Candidate 1 is soft-deleted and candidate 2 is rejected but neither archived nor deleted.
  // Cases choose the one whose state would suit the command, so that the permission is what fails.
  add_candidate("active", "deleted", "in_progress", 1);
  add_candidate("rejected", "in_progress", "not_started", 0);
  // Switching the user comes before the dump, so it cannot show up as a difference.
  act_as(GetParam().acting);
  const auto before = dump(connection());
  EXPECT_EQ(fails(GetParam().command, GetParam().args), GetParam().error);
  EXPECT_EQ(dump(connection()), before);
}

// Wording of the commands that read the candidate first; the others say "Candidate 99 not found"
// for the same id.
constexpr const char* kUnknownCandidate = "Failed to fetch candidate 99: Query returned no rows";

// The permission named in the error is not always the command's own name: restoring, rejecting,
// unrejecting and both archived lists ask for archive_candidate, and a stage change asks for
// add_candidate. A recruiter may neither delete for good nor take the final decision. The cases
// for id 99 act as administrator, so they get past the permission check and reach the lookup.
INSTANTIATE_TEST_SUITE_P(
    Table, LifecycleRefusalTest,
    ::testing::Values(
        LifecycleRefusalCase{"interviewer", "update_candidate_pipeline_stage", stage_args(2, "completed"),
                    "403 Forbidden: interviewer cannot perform add_candidate"},
        LifecycleRefusalCase{"hiring_manager", "delete_candidate", by_id(2),
                    "403 Forbidden: hiring_manager cannot perform archive_candidate"},
        LifecycleRefusalCase{"hiring_manager", "restore_candidate", by_id(1),
                    "403 Forbidden: hiring_manager cannot perform archive_candidate"},
        LifecycleRefusalCase{"interviewer", "archive_candidate", by_id(2),
                    "403 Forbidden: interviewer cannot perform archive_candidate"},
        LifecycleRefusalCase{"hiring_manager", "unarchive_candidate", by_id(1),
                    "403 Forbidden: hiring_manager cannot perform archive_candidate"},
        LifecycleRefusalCase{"hiring_manager", "reject_candidate", by_id(2),
                    "403 Forbidden: hiring_manager cannot perform archive_candidate"},
        LifecycleRefusalCase{"hiring_manager", "unreject_candidate", by_id(2),
                    "403 Forbidden: hiring_manager cannot perform archive_candidate"},
        LifecycleRefusalCase{"hiring_manager", "list_archived_candidates", "{}",
                    "403 Forbidden: hiring_manager cannot perform archive_candidate"},
        LifecycleRefusalCase{"interviewer", "list_archived_candidates_for_role", R"({"roleId":1})",
                    "403 Forbidden: interviewer cannot perform archive_candidate"},
        LifecycleRefusalCase{"recruiter", "permanently_delete_candidate", by_id(1),
                    "403 Forbidden: recruiter cannot perform delete_candidate"},
        LifecycleRefusalCase{"recruiter", "set_candidate_final_decision", decision_args("hire"),
                    "403 Forbidden: recruiter cannot perform final_decision"},
        LifecycleRefusalCase{"", "reject_candidate", by_id(2), "403 Forbidden: complete user setup first"},
        LifecycleRefusalCase{"admin", "update_candidate_pipeline_stage", stage_args(99, "completed"), kUnknownCandidate},
        LifecycleRefusalCase{"admin", "delete_candidate", by_id(99), "Candidate 99 not found"},
        LifecycleRefusalCase{"admin", "restore_candidate", by_id(99), kUnknownCandidate},
        LifecycleRefusalCase{"admin", "archive_candidate", by_id(99), "Candidate 99 not found"},
        LifecycleRefusalCase{"admin", "unarchive_candidate", by_id(99), "Candidate 99 not found"},
        LifecycleRefusalCase{"admin", "reject_candidate", by_id(99), "Candidate 99 not found"},
        LifecycleRefusalCase{"admin", "unreject_candidate", by_id(99), kUnknownCandidate},
        LifecycleRefusalCase{"admin", "permanently_delete_candidate", by_id(99), "Candidate 99 not found"},
        LifecycleRefusalCase{"admin", "set_candidate_final_decision",
                    R"({"input":{"candidate_id":99,"decision":"hire"}})", "Candidate 99 not found"},
        LifecycleRefusalCase{"admin", "list_archived_candidates_for_role", R"({"roleId":99})",
                    "Failed to fetch role 99: Query returned no rows"},
        // Archived is not enough: only a soft-deleted candidate goes for good.
        LifecycleRefusalCase{"admin", "permanently_delete_candidate", by_id(2),
                    "Candidate must be soft-deleted before permanent deletion"},
        LifecycleRefusalCase{"admin", "reject_candidate", R"({"candidateId":"2"})",
                    "invalid args `candidateId` for command `reject_candidate`: invalid type: string \"2\", "
                    "expected i64"},
        LifecycleRefusalCase{"admin", "set_candidate_final_decision", R"({"input":{"candidate_id":2}})",
                    "invalid args `input` for command `set_candidate_final_decision`: missing field `decision`"}));

TEST_F(CandidateLifecycleTest, ArchivedListsHoldArchivedAndSoftDeletedLatestChangeFirst) {
  // This becomes role 2. It is closed, and its archived candidates are listed all the same.
  sql("INSERT INTO roles (title, seniority, jd_text, notes, question_bank_json, question_bank_cache_json, status) "
      "VALUES ('Designer', 'Mid', 'Draw', '', '[]', '[]', 'closed')");
  const std::int64_t archived = add_candidate("active", "in_progress", "not_started", 1, "2024-01-02 09:00:00");
  // The flag is 0, so this row is listed for its stage alone.
  const std::int64_t soft_deleted = add_candidate("active", "deleted", "completed", 0, "2024-03-01 08:00:00");
  // Rejected but not archived: this row and the next have the latest changes and would head the
  // list if they were let in.
  add_candidate("rejected", "completed", "in_progress", 0, "2024-05-01 00:00:00");
  add_candidate("active", "not_started", "not_started", 0, "2024-06-01 00:00:00");
  const std::int64_t other_role = add_candidate("rejected", "not_started", "not_started", 1, "2024-02-01 00:00:00");
  // add_candidate writes to role 1, so the row is moved to role 2 afterwards.
  sql("UPDATE candidates SET role_id = 2 WHERE id = " + std::to_string(other_role));
  // A stamp in ISO form sorts by the time it names, not by its text.
  const std::int64_t iso_stamp = add_candidate("active", "deleted", "deleted", 1, "2024-03-01T07:00:00");

  // Takes the ids in list order, so the comparisons below check order as well as membership.
  const auto ids = [](const ipc::Json& list) {
    std::vector<std::int64_t> found;
    for (const auto& candidate : list) found.push_back(candidate["id"]);
    return found;
  };
  const ipc::Json all = ok("list_archived_candidates");
  // Both March stamps fall on the same day, and 08:00 is later than 07:00, so soft_deleted leads.
  // Compared as text the ISO stamp would come first, because "T" sorts after a blank.
  EXPECT_EQ(ids(all), (std::vector<std::int64_t>{soft_deleted, iso_stamp, other_role, archived}));
  // A list entry is the same full record that get_candidate returns.
  EXPECT_EQ(all[0], candidate(soft_deleted));
  EXPECT_EQ(ids(ok("list_archived_candidates_for_role", R"({"roleId":1})")),
            (std::vector<std::int64_t>{soft_deleted, iso_stamp, archived}));
  EXPECT_EQ(ids(ok("list_archived_candidates_for_role", R"({"roleId":2})")), (std::vector<std::int64_t>{other_role}));
  // Reading the lists leaves no trace in the audit log.
  EXPECT_EQ(audited_actions(), std::vector<std::string>{});
}

// Candidate 1 is soft-deleted with two scored rounds, and a second candidate with one scored round
// must come through untouched. Together that makes three rounds and three scores.
class PermanentCandidateDeletionTest : public CandidateLifecycleTest {
 protected:
  void SetUp() override {
    CandidateLifecycleTest::SetUp();
    add_candidate("active", "in_progress", "not_started", 0);
    add_scored_round(1);
    add_scored_round(1);
    // Permanent deletion refuses a candidate that has not been soft-deleted, so this step is
    // needed by the tests below. It also leaves one audit row behind.
    ok("delete_candidate", by_id(1));
    bystander = add_candidate();
    add_scored_round(bystander);
  }

  // The condition is appended directly to the table name, so it must start with a blank, as in "
  // WHERE candidate_id = 1".
  std::string count(const std::string& table, const std::string& where = "") {
    return scalar(connection(), "SELECT COUNT(*) FROM " + table + where);
  }

  // The resume paths of the soft-deleted candidate 1 and of the bystander.
  void set_resume_paths(const std::string& deleted, const std::string& bystanders) {
    // Paths are bound as parameters, so characters such as quotes in them do no harm. ASSERT_TRUE
    // returns without a value, which is why this helper has to be void.
    ASSERT_TRUE(connection().execute("UPDATE candidates SET resume_file_path = ?1 WHERE id = 1", {deleted}));
    ASSERT_TRUE(connection().execute("UPDATE candidates SET resume_file_path = ?1 WHERE id = ?2",
                                     {bystanders, bystander}));
  }

  std::int64_t bystander = 0;
};

TEST_F(PermanentCandidateDeletionTest, RemovesTheCandidateWithItsRoundsAndScores) {
  EXPECT_EQ(ok("permanently_delete_candidate", by_id(1)), nullptr);
  // One of each is left from two candidates, three rounds and three scores; the query after these
  // shows that the round is the bystander's.
  EXPECT_EQ(count("candidates"), "1");
  EXPECT_EQ(count("sessions"), "1");
  EXPECT_EQ(count("interview_scores"), "1");
  EXPECT_EQ(count("sessions", " WHERE candidate_id = " + std::to_string(bystander)), "1");
  // The word "permanent" in the details marks this entry, and the action is delete_candidate, not
  // the archive_candidate of a soft deletion.
  EXPECT_EQ(audit_with_actor().back(),
            (std::vector<std::string>{std::to_string(admin_id), "delete_candidate", "candidate", "1", "permanent"}));
  EXPECT_EQ(fails("get_candidate", R"({"id":1})"), "Failed to fetch candidate 1: Query returned no rows");
}

// Deleting for good takes the candidate's resume file with it, unless the file
// is not one of the resumes folder's or another candidate's row names it,
// by its own path or by one that resolves to it.
struct ResumeFileDeletionCase {
  const char* name;
  std::string deleted_path;    // under the test folder, "*" the resume's own path
  std::string bystander_path;  // likewise
  // Whether 1_cv.pdf must be gone afterwards. The file outside the folder must stay in all cases.
  bool removed;
};

void PrintTo(const ResumeFileDeletionCase& c, std::ostream* out) { *out << c.name; }

class ResumeFileDeletionTest : public PermanentCandidateDeletionTest,
                               public ::testing::WithParamInterface<ResumeFileDeletionCase> {};

// Two files and two links are laid out for each case: alias.pdf leads to the resume within the
// folder, and outside-link.pdf lies in the folder but leads to a file beyond it.
TEST_P(ResumeFileDeletionTest, RemovesOnlyAnUnsharedFileOfTheResumesFolder) {
  const fs::path resumes = dir.path() / "data" / "uploads" / "resumes";
  const fs::path resume = dir.write("data/uploads/resumes/1_cv.pdf", "cv");
  const fs::path outside = dir.write("outside/cv.pdf", "private");
  fs::create_symlink(resume, resumes / "alias.pdf");
  fs::create_symlink(outside, resumes / "outside-link.pdf");
  // "*" gives the resume's own path and an empty text stays empty, so that row names no file.
  // Anything else is joined to the test folder, so "outside/cv.pdf" becomes the full path of the
  // outside file.
  const auto path_of = [&](const std::string& path) {
    return path == "*" ? resume.string() : path.empty() ? "" : (dir.path() / path).string();
  };
  // The paths are set by SQL because a case may need one that create_candidate would refuse.
  set_resume_paths(path_of(GetParam().deleted_path), path_of(GetParam().bystander_path));

  EXPECT_EQ(ok("permanently_delete_candidate", by_id(1)), nullptr);
  // The candidate goes whether or not its file may be removed; a file that is kept is no error.
  EXPECT_EQ(count("candidates"), "1");
  EXPECT_EQ(fs::exists(resume), !GetParam().removed);
  EXPECT_TRUE(fs::exists(outside));
}

// With "reached_by_a_link" the row names alias.pdf, yet the file it leads to must be removed. The
// three shared cases differ only in how the bystander names that file: same path, link, or a
// detour through "..". In the last two cases no row names 1_cv.pdf, so it stays, and the check on
// the outside file is the one that matters.
INSTANTIATE_TEST_SUITE_P(
    Table, ResumeFileDeletionTest,
    ::testing::Values(
        ResumeFileDeletionCase{"own_file", "*", "", true},
        ResumeFileDeletionCase{"reached_by_a_link", "data/uploads/resumes/alias.pdf", "", true},
        ResumeFileDeletionCase{"shared", "*", "*", false},
        ResumeFileDeletionCase{"shared_by_a_link", "*", "data/uploads/resumes/alias.pdf", false},
        ResumeFileDeletionCase{"shared_by_another_spelling", "*", "data/uploads/resumes/../resumes/1_cv.pdf", false},
        ResumeFileDeletionCase{"outside_the_folder", "outside/cv.pdf", "", false},
        ResumeFileDeletionCase{"linked_outside_the_folder", "data/uploads/resumes/outside-link.pdf", "", false}));

// A deletion that fails part-way leaves the candidate, its rounds and their
// scores as they were, and nothing is audited.
struct FailedDeletionCase {
  // The table whose deletes are made to fail; it is pasted into the trigger's SQL.
  const char* failing_table;
  const char* error;
};

void PrintTo(const FailedDeletionCase& c, std::ostream* out) { *out << "failing " << c.failing_table; }

class FailedCandidateDeletionTest : public PermanentCandidateDeletionTest,
                                    public ::testing::WithParamInterface<FailedDeletionCase> {};

TEST_P(FailedCandidateDeletionTest, ChangesNothing) {
  // The trigger aborts the first delete on the chosen table, so the command breaks off at a
  // different step in each case. Whatever it deleted before that has to be rolled back.
  sql(std::string("CREATE TRIGGER refuse_delete BEFORE DELETE ON ") + GetParam().failing_table +
      " BEGIN SELECT RAISE(ABORT, 'disk on fire'); END");
  // Taken after the trigger exists, so that the trigger itself is no difference.
  const auto before = dump(connection());
  EXPECT_EQ(fails("permanently_delete_candidate", by_id(1)), GetParam().error);
  EXPECT_EQ(dump(connection()), before);
  // Candidate 1 still has both rounds, and the three scores are its two and the bystander's one.
  EXPECT_EQ(count("sessions", " WHERE candidate_id = 1"), "2");
  EXPECT_EQ(count("interview_scores"), "3");
  // Nothing is left open: the next command writes and keeps what it wrote.
  sql("DROP TRIGGER refuse_delete");
  EXPECT_EQ(ok("permanently_delete_candidate", by_id(1)), nullptr);
  // The second attempt removes candidate 1's two scores and leaves the bystander's.
  EXPECT_EQ(count("interview_scores"), "1");
}

// Scores are removed as part of removing the rounds, so a failure there is reported with the
// message for sessions.
INSTANTIATE_TEST_SUITE_P(
    Table, FailedCandidateDeletionTest,
    ::testing::Values(FailedDeletionCase{"candidates", "Failed to permanently delete candidate: disk on fire"},
                      FailedDeletionCase{"sessions", "Failed to permanently delete sessions: disk on fire"},
                      FailedDeletionCase{"interview_scores", "Failed to permanently delete sessions: disk on fire"}));

}  // namespace

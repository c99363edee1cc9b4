/*
 * Checks how stored candidate rows turn into the record that get_candidate and
 * list_candidates_for_role reply with, and how the two analysis writers change a row. Rows are
 * written by SQL, often with values the commands would not write, and then read through both
 * commands, which must agree. Tests that need NULL first swap in the looser table, which has to
 * happen before any candidate is inserted. The analysis writers are called directly on the
 * connection rather than through the dispatcher.
 */
#include <gtest/gtest.h>

#include "candidates/candidate_store.h"
#include "candidates/candidate_fixture.h"

namespace {

using testing_support::CandidateFixture;

class CandidateReadingTest : public CandidateFixture {};

TEST_F(CandidateReadingTest, NewRowReadsWithTheRecordsKeysInOrderAndTheTableDefaults) {
  insert_candidate();
  // The raw reply is needed here because the order of its keys is under test; ordered_json below
  // keeps them as they stand in the text.
  const ipc::Reply reply = testing_support::invoke(dispatcher, "get_candidate", R"({"id":1})");
  ASSERT_TRUE(reply.ok) << reply.json;
  std::vector<std::string> keys;
  const nlohmann::ordered_json in_order = nlohmann::ordered_json::parse(reply.json);
  for (const auto& [key, value] : in_order.items()) keys.push_back(key);
  const ipc::Json read = ipc::Json::parse(reply.json);
  // The whole list is compared, so a key that is added, dropped or moved in the record fails this
  // test.
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "id", "role_id", "name", "email", "resume_text", "resume_analysis_json", "sme_analysis_json",
                      "resume_file_path", "status", "created_at", "latest_session_id", "manager_notes", "profile_json",
                      "pipeline_stage", "status_changed_at", "previous_pipeline_stage", "preferred_language",
                      "total_sessions_count", "session_history_json", "final_decision", "final_decision_by",
                      "final_decision_at", "is_archived", "analysis_error"}));
  // Without a round or a decision the keys are still present and hold null.
  EXPECT_EQ(read["latest_session_id"], nullptr);
  EXPECT_EQ(read["final_decision_by"], nullptr);
  EXPECT_EQ(read["status"], "active");
  EXPECT_EQ(read["pipeline_stage"], "not_started");
  EXPECT_EQ(read["is_archived"], false);
}

// One stored row and the value the reader must make of it. The SQL values are pasted in as they
// are, so texts bring their own quotes: "' Hired '" is stored with blanks and must read as
// "hired". Status ignores case, but the stage does not: 'deleted' makes is_archived true with the
// flag at 0, while 'Deleted' leaves it false.
struct StoredValue {
  std::string columns;  // columns written, with their SQL values below
  std::string values;
  // Where two columns are written, the other may only set the scene: an empty status_changed_at
  // reads as the created_at written beside it.
  std::string key;  // the record's key read back
  ipc::Json expected;
};

// Stored texts that earlier versions, the resume upload or a hand edit leave.
const StoredValue kStoredValues[] = {
    {"status", "' Hired '", "status", "hired"},
    {"status", "'REJECTED'", "status", "rejected"},
    {"status", "'Resume uploaded'", "status", "active"},
    {"status", "''", "status", "active"},
    {"preferred_language", "'English'", "preferred_language", "en"},
    {"preferred_language", "'ARABIC'", "preferred_language", "ar"},
    {"preferred_language", "''", "preferred_language", "mixed"},
    {"preferred_language", "NULL", "preferred_language", "mixed"},
    {"preferred_language", "'de'", "preferred_language", "mixed"},
    {"pipeline_stage, is_archived", "'deleted', 0", "is_archived", true},
    {"pipeline_stage, is_archived", "'Deleted', 0", "is_archived", false},
    {"pipeline_stage, is_archived", "'completed', 1", "is_archived", true},
    {"is_archived", "NULL", "is_archived", false},
    {"status_changed_at, created_at", "'', '2024-05-01 10:00:00'", "status_changed_at", "2024-05-01 10:00:00"},
    {"status_changed_at, created_at", "NULL, '2024-05-01 10:00:00'", "status_changed_at", "2024-05-01 10:00:00"},
    {"pipeline_stage, previous_pipeline_stage", "NULL, NULL", "previous_pipeline_stage", "not_started"},
    {"profile_json, sme_analysis_json", "NULL, NULL", "sme_analysis_json", "{}"},
    {"final_decision_by", "7", "final_decision_by", 7},
    {"session_history_json, total_sessions_count", "NULL, NULL", "total_sessions_count", 0},
};

TEST_F(CandidateReadingTest, StoredValuesReadAsTheRecordsValues) {
  loosen_candidates_table();
  for (const StoredValue& stored : kStoredValues) {
    // With the old row gone the list has one entry, so listed[0] below is the row just inserted.
    // Ids are not reused under AUTOINCREMENT, which is why the new id is kept.
    sql("DELETE FROM candidates");
    const std::int64_t id = insert_candidate(stored.columns, stored.values);
    EXPECT_EQ(candidate(id)[stored.key], stored.expected) << stored.columns << " = " << stored.values;
    const ipc::Json listed = ok("list_candidates_for_role", R"({"roleId":1})");
    EXPECT_EQ(listed[0]["id"], id);
    // The list must convert values just as the single read does.
    EXPECT_EQ(listed[0][stored.key], stored.expected) << "listed: " << stored.columns << " = " << stored.values;
  }
}

TEST_F(CandidateReadingTest, NullInAColumnWithoutDefaultFailsTheRead) {
  loosen_candidates_table();
  for (const std::string column :
       {"role_id", "name", "email", "resume_text", "resume_analysis_json", "resume_file_path", "status", "created_at"}) {
    sql("DELETE FROM candidates");
    const std::int64_t id = insert_candidate();
    // The NULL is set after the insert, since the insert itself fills the role, the name and the
    // column defaults.
    sql("UPDATE candidates SET " + column + " = NULL");
    const std::string prefix = "Failed to fetch candidate " + std::to_string(id) + ": Invalid column type Null";
    EXPECT_TRUE(fails("get_candidate", R"({"id":)" + std::to_string(id) + "}").starts_with(prefix)) << column;
    if (column == "role_id") continue;  // no longer listed under role 1
    // One unreadable row fails the entire list instead of being skipped, and this message does not
    // say which candidate it was.
    EXPECT_TRUE(fails("list_candidates_for_role", R"({"roleId":1})").starts_with("Failed to read candidate: ")) << column;
  }
}

TEST_F(CandidateReadingTest, UnknownIdIsNoRow) {
  // Reading an unknown id reports the failed fetch, not the "not found" wording of the edit
  // commands.
  EXPECT_EQ(fails("get_candidate", R"({"id":42})"), "Failed to fetch candidate 42: Query returned no rows");
}

TEST_F(CandidateReadingTest, LatestSessionIsTheNewestUnarchivedRoundNotTheCachedColumn) {
  // The column claims round 99 although the candidate has no rounds, and the read must answer
  // null.
  const std::int64_t id = insert_candidate("latest_session_id", "99");
  EXPECT_EQ(candidate(id)["latest_session_id"], nullptr);

  insert_session(id, "created_at", "'2024-01-01 09:00:00'");
  const std::int64_t newest = insert_session(id, "created_at", "'2024-03-01 09:00:00'");
  // This round has the latest date but is archived, so the one from March still wins.
  insert_session(id, "created_at, archived_at", "'2024-06-01 09:00:00', '2024-06-02 09:00:00'");
  EXPECT_EQ(candidate(id)["latest_session_id"], newest);

  // The same created_at as the newest round: on a tie the higher id counts as the later one.
  const std::int64_t tie = insert_session(id, "created_at", "'2024-03-01 09:00:00'");
  EXPECT_EQ(candidate(id)["latest_session_id"], tie);
  EXPECT_EQ(ok("list_candidates_for_role", R"({"roleId":1})")[0]["latest_session_id"], tie);

  // Once all rounds are archived the answer goes back to null.
  sql("UPDATE sessions SET archived_at = '2024-07-01 00:00:00'");
  EXPECT_EQ(candidate(id)["latest_session_id"], nullptr);
}

TEST_F(CandidateReadingTest, ListHoldsEveryCandidateOfTheRoleNewestFirst) {
  const std::int64_t older = insert_candidate("created_at", "'2024-01-01 00:00:00'");
  // Soft-deleted and rejected candidates belong to this list as well; leaving them out is up to
  // whoever uses it.
  const std::int64_t tied_low = insert_candidate("created_at, pipeline_stage", "'2024-02-01 00:00:00', 'deleted'");
  const std::int64_t tied_high = insert_candidate("created_at, status", "'2024-02-01 00:00:00', 'rejected'");
  sql("INSERT INTO roles (title, seniority, jd_text, notes, question_bank_json, question_bank_cache_json) "
      "VALUES ('Designer', 'Mid', 'Draw', '', '[]', '[]')");
  sql("INSERT INTO candidates (role_id, name) VALUES (2, 'Elsewhere')");

  std::vector<std::int64_t> ids;
  for (const ipc::Json& listed : ok("list_candidates_for_role", R"({"roleId":1})")) ids.push_back(listed["id"]);
  // The two February rows share a date, so the higher id comes first, and January is last.
  EXPECT_EQ(ids, (std::vector<std::int64_t>{tied_high, tied_low, older}));
  // An unknown role gives an empty list, not an error.
  EXPECT_EQ(ok("list_candidates_for_role", R"({"roleId":77})"), ipc::Json::array());
}

TEST_F(CandidateReadingTest, ReadsFailOnAPoisonedLock) {
  poison_database_lock();
  const std::string poisoned = "DB lock poisoned: poisoned lock: another task failed inside";
  EXPECT_EQ(fails("get_candidate", R"({"id":1})"), poisoned);
  EXPECT_EQ(fails("list_candidates_for_role", R"({"roleId":1})"), poisoned);
}

TEST_F(CandidateReadingTest, StoredAnalysisClearsTheErrorAndPendingKeepsTheAnalyses) {
  const std::int64_t id = insert_candidate("analysis_error", "'model timed out'");
  // The first text goes to sme_analysis_json, the second to resume_analysis_json, and the old
  // error is emptied.
  ASSERT_TRUE(candidates::update_candidate_sme_analysis(connection(), id, R"({"fit":1})", R"({"skills":[]})"));
  // Joining with NULL gives NULL in SQLite, so a result that ends in a bare bar proves the error
  // is an empty text and not NULL.
  EXPECT_EQ(column("sme_analysis_json || '|' || resume_analysis_json || '|' || analysis_error", id),
            R"({"fit":1}|{"skills":[]}|)");

  // Marking as pending writes only the message, blanks included, and leaves both analyses
  // readable.
  ASSERT_TRUE(candidates::mark_candidate_analysis_pending(connection(), id, " retry later "));
  EXPECT_EQ(column("sme_analysis_json || '|' || resume_analysis_json || '|' || analysis_error", id),
            R"({"fit":1}|{"skills":[]}| retry later )");

  const auto before = testing_support::dump(connection());
  // An update that matches no row counts as success, so callers do not learn from the result that
  // the candidate is gone.
  EXPECT_TRUE(candidates::update_candidate_sme_analysis(connection(), 404, "{}", "{}"));
  EXPECT_TRUE(candidates::mark_candidate_analysis_pending(connection(), 404, "x"));
  EXPECT_EQ(testing_support::dump(connection()), before);
}

TEST_F(CandidateReadingTest, AnalysisWritesNameTheirFailure) {
  // The trigger fires on updates only, so the insert below still works while both writers fail
  // with SQLite's message behind their own prefix.
  sql("CREATE TRIGGER refuse BEFORE UPDATE ON candidates BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  const std::int64_t id = insert_candidate();
  Result<void> saved = candidates::update_candidate_sme_analysis(connection(), id, "{}", "{}");
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "Failed to save SME analysis: disk full");
  Result<void> marked = candidates::mark_candidate_analysis_pending(connection(), id, "x");
  ASSERT_FALSE(marked);
  EXPECT_EQ(marked.error(), "Failed to mark analysis pending: disk full");
}

TEST_F(CandidateReadingTest, GetCandidateNamesItsCandidateById) {
  // This command expects "id", while others here use "candidateId"; the wrong key counts as a
  // missing one.
  EXPECT_EQ(fails("get_candidate", R"({"candidateId":1})"),
            "invalid args `id` for command `get_candidate`: command get_candidate missing required key id");
}

}  // namespace

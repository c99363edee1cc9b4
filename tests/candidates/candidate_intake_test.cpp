/*
 * Drives the commands that create, edit and move candidates through the dispatcher and compares
 * replies, error texts and stored rows. Rows are seeded by SQL, a command is sent as JSON text,
 * and the result is read from the reply or straight from the table. Refusals are checked in the
 * order the commands make them: input first, then the lock or the permission, then the role or
 * candidate. Several tests take a dump of the database before a refused command and compare it
 * afterwards, which shows that nothing was written.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "candidates/candidate_fixture.h"
#include "support/captured_output.h"

namespace {

namespace fs = std::filesystem;
using testing_support::dump;
using testing_support::scalar;

class CandidateIntakeTest : public testing_support::CandidateFixture {
 protected:
  // Path checks in the commands are made against this folder, so tests that expect a path to be
  // accepted must build it from here.
  fs::path resumes() const { return dir.path() / "data" / "uploads" / "resumes"; }

  // create_candidate's reply, its standard output kept in printed.
  ipc::Json create(const std::string& input) {
    // Capturing has to start before the command runs, and the text is taken while the capture
    // object still exists.
    testing_support::CapturedOutput captured(stdout);
    ipc::Json created = ok("create_candidate", R"({"input":)" + input + "}");
    printed = captured.text();
    return created;
  }

  // Gives the error text of a create_candidate call that must fail; standard output is not
  // captured here.
  std::string refuse_create(const std::string& input) { return fails("create_candidate", R"({"input":)" + input + "}"); }

  // The status is pasted between SQL quotes, so it must not contain one. The fixture already holds
  // role 1, so the first role added here is 2 and the next is 3.
  void add_role(const std::string& status) {
    sql("INSERT INTO roles (title, seniority, jd_text, notes, question_bank_json, question_bank_cache_json, status) "
        "VALUES ('Other', 'Mid', 'x', '', '[]', '[]', '" + status + "')");
  }

  std::string printed;
};

TEST_F(CandidateIntakeTest, CreateStoresTrimmedFieldsAuditsAndPrints) {
  const fs::path file = dir.write("data/uploads/resumes/1_cv.pdf", "%PDF");
  // The backslash escapes sit in raw strings, so the JSON parser decodes them: the name arrives
  // with a no-break space in front and a newline behind, and both must be trimmed. The language is
  // trimmed and matched without regard to case, so " ENGLISH " becomes "en".
  const ipc::Json created = create(R"({"role_id":1,"name":"\u00a0 Dana Li \n","email":" dana@example.com ",)"
                                   R"("resume_text":"  Ten years of Go\n","resume_file_path":" )" +
                                   file.string() + R"( ","resume_analysis_json":" {\"a\":1} ",)"
                                   R"("preferred_language":" ENGLISH "})");
  EXPECT_EQ(created["id"], 1);
  EXPECT_EQ(created["name"], "Dana Li");
  EXPECT_EQ(created["email"], "dana@example.com");
  EXPECT_EQ(created["resume_text"], "Ten years of Go");
  EXPECT_EQ(created["resume_file_path"], file.string());
  EXPECT_EQ(created["resume_analysis_json"], R"({"a":1})");
  EXPECT_EQ(created["preferred_language"], "en");
  EXPECT_EQ(created["status"], "active");
  EXPECT_EQ(created["pipeline_stage"], "not_started");
  EXPECT_EQ(created["is_archived"], false);
  EXPECT_EQ(printed, "DB: Created candidate id=1 for role 1\n");
  // The newest audit row carries the action, the entity type, the new id as text and the trimmed
  // name.
  EXPECT_EQ(audit().back(), (Rows::value_type{"add_candidate", "candidate", "1", "Dana Li"}));
}

TEST_F(CandidateIntakeTest, LanguageIsNormalisedAndOptionalKeysTakeTheirDefaults) {
  // The first member is a JSON fragment that begins with its own comma, so it can be appended
  // after resume_text. The empty one leaves the key out, which gives "mixed", as does "fr", a
  // language that is not recognised.
  const std::pair<std::string, std::string> cases[] = {
      {"", "mixed"}, {R"(,"preferred_language":"Arabic")", "ar"}, {R"(,"preferred_language":"fr")", "mixed"}};
  for (const auto& [language, expected] : cases) {
    const ipc::Json created = create(R"({"role_id":1,"name":"N","email":"","resume_text":"")" + language + "}");
    EXPECT_EQ(created["preferred_language"], expected) << language;
    EXPECT_EQ(created["resume_file_path"], "");
    EXPECT_EQ(created["resume_analysis_json"], "");
  }
}

TEST_F(CandidateIntakeTest, InputRefusedBeforeTheDatabaseEvenWithoutThePermission) {
  // Neither role may add candidates, yet the errors below are about the input, which shows that
  // the input is checked before the permission.
  for (const std::string team_role : {"interviewer", ""}) {
    act_as(team_role);
    const auto before = dump(connection());
    // The name consists of blanks, one of them the wide space U+3000, and so is empty once
    // trimmed.
    EXPECT_EQ(refuse_create(R"({"role_id":1,"name":" \u3000 ","email":"","resume_text":""})"),
              "Candidate name is required");
    EXPECT_EQ(fails("update_candidate_profile", R"({"input":{"candidate_id":1,"name":"\t","email":""}})"),
              "Candidate name is required");
    // In "{} x" the object ends at column 2 and the stray x stands at column 4, which is the
    // position the message reports.
    EXPECT_EQ(fails("update_candidate_profile", R"({"input":{"candidate_id":1,"name":"N","email":"",)"
                                                R"("profile_json":"{} x"}})"),
              "Invalid profile JSON: trailing characters at line 1 column 4");
    EXPECT_EQ(dump(connection()), before) << team_role;
  }
}

TEST_F(CandidateIntakeTest, EachCommandNeedsTheAddCandidatePermission) {
  // The candidate exists and the inputs below are valid, so the permission is the one thing left
  // to refuse.
  const std::int64_t id = insert_candidate();
  act_as("interviewer");
  const std::string refused = "403 Forbidden: interviewer cannot perform add_candidate";
  const std::string candidate = std::to_string(id);
  EXPECT_EQ(refuse_create(R"({"role_id":1,"name":"N","email":"","resume_text":""})"), refused);
  EXPECT_EQ(fails("update_candidate_profile", R"({"input":{"candidate_id":)" + candidate + R"(,"name":"N","email":""}})"),
            refused);
  EXPECT_EQ(fails("update_candidate_manager_notes",
                  R"({"input":{"candidate_id":)" + candidate + R"(,"manager_notes":"n"}})"),
            refused);
  // This command takes camelCase keys at the top level, while the other edits wrap snake_case keys
  // in "input".
  EXPECT_EQ(fails("update_candidate_resume", R"({"candidateId":)" + candidate + R"(,"resumeText":"r"})"), refused);
  EXPECT_EQ(fails("move_candidate_to_role", R"({"input":{"candidate_id":)" + candidate + R"(,"new_role_id":1}})"),
            refused);
}

TEST_F(CandidateIntakeTest, APoisonedLockFailsEachCommandAfterTheInputChecks) {
  poison_database_lock();
  const std::string poisoned = "DB lock poisoned: poisoned lock: another task failed inside";
  // With the lock already poisoned, a blank name still gets the name error; the same call with a
  // good name gets as far as the lock.
  EXPECT_EQ(refuse_create(R"({"role_id":1,"name":"","email":"","resume_text":""})"), "Candidate name is required");
  EXPECT_EQ(refuse_create(R"({"role_id":1,"name":"N","email":"","resume_text":""})"), poisoned);
  EXPECT_EQ(fails("update_candidate_profile", R"({"input":{"candidate_id":1,"name":"N","email":""}})"), poisoned);
  EXPECT_EQ(fails("update_candidate_manager_notes", R"({"input":{"candidate_id":1,"manager_notes":""}})"), poisoned);
  EXPECT_EQ(fails("update_candidate_resume", R"({"candidateId":1,"resumeText":""})"), poisoned);
  EXPECT_EQ(fails("move_candidate_to_role", R"({"input":{"candidate_id":1,"new_role_id":1}})"), poisoned);
  EXPECT_EQ(fails("get_candidate_profile", R"({"roleId":1,"candidateId":1})"), poisoned);
  EXPECT_EQ(fails("download_candidate_resume", R"({"candidateId":1})"), poisoned);
}

TEST_F(CandidateIntakeTest, OnlyActiveRolesTakeCandidates) {
  // This becomes role 2. A closing_soon role takes no new candidates, and role 9 does not exist,
  // which has an error of its own.
  add_role("closing_soon");
  EXPECT_EQ(refuse_create(R"({"role_id":2,"name":"N","email":"","resume_text":""})"),
            "Only active roles accept new candidates");
  EXPECT_EQ(refuse_create(R"({"role_id":9,"name":"N","email":"","resume_text":""})"), "Role 9 not found");
  EXPECT_EQ(scalar(connection(), "SELECT COUNT(*) FROM candidates"), "0");
}

TEST_F(CandidateIntakeTest, ProfileJsonIsStoredAsTheTrimmedTextOfOneValue) {
  const std::int64_t id = insert_candidate();
  // The text is checked as JSON but stored as sent, apart from the outer blanks: key order and the
  // double space inside {"b": 1,  "a": 2} survive. A blank text turns into "{}", and null is kept
  // as the four-letter text.
  const std::pair<std::string, std::string> cases[] = {
      {R"(" [1, 2] ")", "[1, 2]"},      {R"("  ")", "{}"},   {R"("\"text\"")", R"("text")"},
      {R"(" null ")", "null"},          {R"(" {\"b\": 1,  \"a\": 2} ")", R"({"b": 1,  "a": 2})"},
  };
  for (const auto& [sent, stored] : cases) {
    const ipc::Json updated = ok("update_candidate_profile", R"({"input":{"candidate_id":)" + std::to_string(id) +
                                                                 R"(,"name":" Dana ","email":" d@x ","profile_json":)" +
                                                                 sent + "}}");
    EXPECT_EQ(updated["profile_json"], stored) << sent;
    EXPECT_EQ(updated["name"], "Dana");
    EXPECT_EQ(updated["email"], "d@x");
  }
  // Leaving profile_json out is not "keep the old value": the object stored by the last case above
  // is replaced by "{}".
  ok("update_candidate_profile", R"({"input":{"candidate_id":1,"name":"Dana","email":""}})");
  EXPECT_EQ(column("profile_json"), "{}");
}

TEST_F(CandidateIntakeTest, NotesKeepTheirSpacesResumeTextLosesThemAndNothingElseChanges) {
  const std::int64_t id = insert_candidate("resume_analysis_json, sme_analysis_json, resume_file_path, analysis_error",
                                           "'{\"r\":1}', '{\"s\":1}', '/kept.pdf', 'late'");
  const std::string candidate = std::to_string(id);
  // Compared again at the end, after all three kinds of edit, to show that none of them adds an
  // audit row.
  const Rows audited = audit();
  EXPECT_EQ(ok("update_candidate_manager_notes",
               R"({"input":{"candidate_id":)" + candidate + R"(,"manager_notes":"  strong on systems \n"}})")
                ["manager_notes"],
            "  strong on systems \n");
  // New resume text leaves the analyses, the file path and the analysis error of the old text in
  // place.
  const ipc::Json updated = ok("update_candidate_resume", R"({"candidateId":)" + candidate + R"(,"resumeText":" Go "})");
  EXPECT_EQ(updated["resume_text"], "Go");
  EXPECT_EQ(updated["resume_analysis_json"], R"({"r":1})");
  EXPECT_EQ(updated["sme_analysis_json"], R"({"s":1})");
  EXPECT_EQ(updated["resume_file_path"], "/kept.pdf");
  EXPECT_EQ(updated["analysis_error"], "late");
  EXPECT_EQ(updated["manager_notes"], "  strong on systems \n");
  ok("update_candidate_profile", R"({"input":{"candidate_id":)" + candidate + R"(,"name":"N","email":""}})");
  EXPECT_EQ(audit(), audited);
}

TEST_F(CandidateIntakeTest, EditsOfAnUnknownCandidateSayItIsNotFound) {
  const auto before = dump(connection());
  // Each input is well formed and role 1 is active, so the missing candidate is what the commands
  // report.
  EXPECT_EQ(fails("update_candidate_profile", R"({"input":{"candidate_id":7,"name":"N","email":""}})"),
            "Candidate 7 not found");
  EXPECT_EQ(fails("update_candidate_manager_notes", R"({"input":{"candidate_id":7,"manager_notes":""}})"),
            "Candidate 7 not found");
  EXPECT_EQ(fails("update_candidate_resume", R"({"candidateId":7,"resumeText":""})"), "Candidate 7 not found");
  EXPECT_EQ(fails("move_candidate_to_role", R"({"input":{"candidate_id":7,"new_role_id":1}})"),
            "Candidate 7 not found");
  EXPECT_EQ(dump(connection()), before);
}

TEST_F(CandidateIntakeTest, MoveChangesOnlyTheRoleAndOnlyIntoAnActiveOne) {
  // A completed, rejected and archived candidate can still be moved, and the move must leave all
  // three values alone.
  const std::int64_t id = insert_candidate("pipeline_stage, status, is_archived", "'completed', 'rejected', 1");
  const std::int64_t round = insert_session(id, "role_id", "1");
  // These become role 2, closed, and role 3, active.
  add_role("closed");
  add_role("active");

  const auto before = dump(connection());
  EXPECT_EQ(fails("move_candidate_to_role", R"({"input":{"candidate_id":1,"new_role_id":2}})"),
            "Candidates can only be moved to active roles");
  EXPECT_EQ(fails("move_candidate_to_role", R"({"input":{"candidate_id":1,"new_role_id":8}})"), "Role 8 not found");
  // Role 3 would be accepted as a number, but ids sent as strings are not converted.
  EXPECT_EQ(fails("move_candidate_to_role", R"({"input":{"candidate_id":1,"new_role_id":"3"}})"),
            "invalid args `input` for command `move_candidate_to_role`: invalid type: string \"3\", expected i64");
  EXPECT_EQ(dump(connection()), before);

  const ipc::Json moved = ok("move_candidate_to_role", R"({"input":{"candidate_id":1,"new_role_id":3}})");
  EXPECT_EQ(moved["role_id"], 3);
  EXPECT_EQ(moved["pipeline_stage"], "completed");
  EXPECT_EQ(moved["status"], "rejected");
  EXPECT_EQ(moved["is_archived"], true);
  EXPECT_EQ(moved["latest_session_id"], round);
  // The round keeps the role it was held for, 1, although its candidate now belongs to role 3.
  EXPECT_EQ(scalar(connection(), "SELECT role_id FROM sessions"), "1");
  // Moving a candidate to the role it already has succeeds.
  EXPECT_EQ(ok("move_candidate_to_role", R"({"input":{"candidate_id":1,"new_role_id":3}})")["role_id"], 3);
}

TEST_F(CandidateIntakeTest, CreateDecodesItsInputByKey) {
  // resume_text must be present even if empty, unlike the optional resume_file_path and
  // preferred_language.
  EXPECT_EQ(refuse_create(R"({"role_id":1,"name":"N","email":""})"),
            "invalid args `input` for command `create_candidate`: missing field `resume_text`");
  EXPECT_EQ(scalar(connection(), "SELECT COUNT(*) FROM candidates"), "0");
}

TEST_F(CandidateIntakeTest, ResumePathMustLieInsideTheResumesFolder) {
  const fs::path inside = dir.write("data/uploads/resumes/7_cv.pdf", "%PDF");
  const fs::path outside = dir.write("secret/id_ed25519", "key");
  // The link lies inside the folder but leads out of it, so it must be judged by its target.
  fs::create_symlink(outside, resumes() / "link.pdf");
  // This folder's name starts with "resumes", so a plain text comparison of prefixes would take it
  // for the real one.
  fs::create_directories(dir.path() / "data" / "uploads" / "resumes-old");
  // In order: a file elsewhere, a climb by ".." to data/quorel.db, the link leading out, the
  // sibling folder, the resumes folder itself, and a relative path.
  const std::string refused[] = {
      outside.string(),
      (resumes() / ".." / ".." / "quorel.db").string(),
      (resumes() / "link.pdf").string(),
      (dir.path() / "data" / "uploads" / "resumes-old" / "x.pdf").string(),
      resumes().string(),
      "uploads/resumes/7_cv.pdf",
  };
  const auto before = dump(connection());
  for (const std::string& path : refused) {
    EXPECT_EQ(refuse_create(R"({"role_id":1,"name":"N","email":"","resume_text":"","resume_file_path":")" + path +
                            R"("})"),
              "Invalid resume file path")
        << path;
  }
  EXPECT_EQ(dump(connection()), before);

  // The folder "sub" is not created here, yet "sub/.." cancels out and the path counts as inside.
  // The reply holds the path as it was sent, dots included, not the resolved form.
  const std::string through_dots = (resumes() / "sub" / ".." / "7_cv.pdf").string();
  EXPECT_EQ(create(R"({"role_id":1,"name":"N","email":"","resume_text":"","resume_file_path":")" + through_dots +
                   R"("})")["resume_file_path"],
            through_dots);
  EXPECT_EQ(create(R"({"role_id":1,"name":"N","email":"","resume_text":"","resume_file_path":")" + inside.string() +
                   R"("})")["resume_file_path"],
            inside.string());
}

}  // namespace

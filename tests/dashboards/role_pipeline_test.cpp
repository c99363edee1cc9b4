/*
 * Checks the dashboard of a single role: counts per stage, one row per candidate joined with a
 * round, score figures, common gaps and an estimate of the time to hire. Each test writes its data
 * for a new role and reads the view through pipeline(). Many expectations turn on which candidates
 * are left out: those hired, rejected or archived stay in the list but do not enter the stage
 * counts or the estimate, while a rejected candidate's score still enters the average.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "dashboards/dashboard_fixture.h"

namespace {

using testing_support::days_ago;

class RolePipelineTest : public testing_support::DashboardFixture {
 protected:
  // A finished round of the candidate with the given final scores JSON.
  std::int64_t scored_round(std::int64_t candidate_id, const std::string& final_scores) {
    // The JSON is put between SQL quotes unescaped, so it must not contain a single quote. It may
    // be malformed JSON, which some tests rely on.
    return add_round(candidate_id, "final_scores_json, completed_at", "'" + final_scores + "', " + days_ago(1));
  }
};

// A deleted role is answered like one without candidates, and only an id that does not exist is an
// error. With nobody left to process the time to hire is 0, whereas the average score is null.
TEST_F(RolePipelineTest, AnUnknownRoleIsNotFoundWhateverStatusAKnownOneHas) {
  EXPECT_EQ(fails("get_role_pipeline_dashboard", R"({"roleId":99})"), "Role 99 not found");
  const std::int64_t deleted = add_role("Gone", "'deleted'");
  EXPECT_EQ(pipeline(deleted), ipc::Json::parse(R"({
    "stats": {"not_started": 0, "in_progress": 0, "pending_review": 0, "completed": 0},
    "candidates": [], "average_score": null, "strongest_candidate": null, "common_gaps": [],
    "time_to_hire_days": 0})"));
}

// Two are counted as not started: Blank, and Unknown stage, whose "screening" falls back to that
// stage. Hired, Rejected, Archived and Soft-deleted are left out of the stats, yet all nine
// candidates are listed.
TEST_F(RolePipelineTest, StatsCountCandidatesStillInPlayAndUnarchived) {
  struct Case {
    std::string name, stored_status, stage;
    int archive_flag;
    std::string listed_status;
  };
  // The listed status is normalised: " Hired " and "REJECTED" are recognised despite spaces and
  // case, while an empty text or "Resume uploaded" reads as active.
  const std::vector<Case> cases = {
      {"Uploaded", "Resume uploaded", "in_progress", 0, "active"},
      {"Blank", "", "not_started", 0, "active"},
      {"Spaced", " Active ", "pending_review", 0, "active"},
      {"Finished", "active", "completed", 0, "active"},
      {"Unknown stage", "active", "screening", 0, "active"},
      {"Hired", " Hired ", "completed", 0, "hired"},
      {"Rejected", "REJECTED", "in_progress", 0, "rejected"},
      {"Archived", "active", "pending_review", 1, "active"},
      {"Soft-deleted", "active", "deleted", 1, "active"},
  };
  const std::int64_t role = add_role("Engineer");
  for (const Case& c : cases) {
    add_candidate(role, c.name, c.stage, "status, is_archived",
                  "'" + c.stored_status + "', " + std::to_string(c.archive_flag));
  }
  const ipc::Json dashboard = pipeline(role);
  EXPECT_EQ(dashboard["stats"],
            ipc::Json::parse(R"({"not_started": 2, "in_progress": 1, "pending_review": 1, "completed": 1})"));
  ASSERT_EQ(dashboard["candidates"].size(), cases.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(entry(dashboard["candidates"], "name", c.name)["status"], c.listed_status);
  }
  const ipc::Json deleted = entry(dashboard["candidates"], "name", "Soft-deleted");
  EXPECT_EQ(deleted["pipeline_status"], "not_started");
  EXPECT_EQ(deleted["is_archived"], true);
}

// Completed and pending_review count as processed, the other two stages as remaining. Two
// processed in ten days is a pace of 0.2 a day, so the four remaining need 20 days. With nothing
// processed there is no pace and the result is null; with nothing remaining it is 0.
TEST_F(RolePipelineTest, TimeToHireSpreadsTheRemainingOverThePaceSoFar) {
  struct Case {
    std::string title;
    std::vector<std::string> stages;  // of active candidates, the first one the role's oldest
    int first_days_ago;
    std::optional<double> days;
  };
  const std::vector<Case> cases = {
      {"nothing processed", {"not_started", "in_progress"}, 10, std::nullopt},
      {"nothing remaining", {"completed", "pending_review"}, 10, 0.0},
      {"two of six, ten days", {"completed", "pending_review", "not_started", "not_started", "in_progress",
                                "in_progress"}, 10, 20.0},
      {"opened today, floored at a day", {"completed", "not_started"}, 0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::int64_t role = add_role(c.title);
    for (std::size_t i = 0; i < c.stages.size(); ++i) {
      // Only the first candidate is backdated, because the age of the oldest one sets the days
      // over which the pace is measured.
      add_candidate(role, std::string("C").append(std::to_string(i)), c.stages[i], "created_at",
                    i == 0 ? days_ago(c.first_days_ago) : "datetime('now')");
    }
    // Those out of play change neither the pace nor what remains.
    add_candidate(role, "Hired", "not_started", "status", "'hired'");
    // If this one counted as processed, the first case would have a pace and no longer give null.
    add_candidate(role, "Archived", "completed", "is_archived", "1");

    const ipc::Json days = pipeline(role)["time_to_hire_days"];
    if (!c.days) {
      EXPECT_TRUE(days.is_null()) << days;
    } else {
      // The clock runs on between the inserts and the command, so the result can be slightly above
      // the round figure. A thousandth of a day is about 86 seconds.
      EXPECT_NEAR(days.get<double>(), *c.days, 1e-3);
    }
  }
}

// The usable scores are 4.5, 4.5 and 3, which average 4.0, and the rejected candidate's is one of
// them. Oldest and Middle tie for the best, and Oldest wins because it comes later in the rows.
TEST_F(RolePipelineTest, ScoresOfEveryRowMakeTheAverageAndTheLaterOfTiedBestWins) {
  const std::int64_t role = add_role("Engineer");
  // Rows run newest first: Newest, Middle, Oldest.
  scored_round(add_candidate(role, "Oldest", "completed", "created_at, status", days_ago(3) + ", 'rejected'"),
               R"({"overall":4.5})");
  scored_round(add_candidate(role, "Middle", "completed", "created_at", days_ago(2)), R"({"overall":4.5})");
  scored_round(add_candidate(role, "Newest", "completed", "created_at", days_ago(1)), R"({"overall":3})");
  // A text "5" is no number and is ignored; taken as one, it would be the best score and change
  // both the average and the strongest candidate.
  scored_round(add_candidate(role, "Text score", "completed", "created_at", days_ago(4)), R"({"overall":"5"})");
  // The closing brace is left out on purpose: scores that cannot be parsed leave the candidate
  // listed with a null score.
  scored_round(add_candidate(role, "Broken", "completed", "created_at", days_ago(5)), R"({"overall":5)");

  const ipc::Json dashboard = pipeline(role);
  EXPECT_EQ(dashboard["average_score"], 4.0);
  EXPECT_EQ(dashboard["strongest_candidate"], "Oldest");
  EXPECT_EQ(dashboard["stats"]["completed"], 4) << "the rejected candidate is not counted";
  const ipc::Json rows = dashboard["candidates"];
  EXPECT_EQ(rows[0]["name"], "Newest");
  EXPECT_TRUE(rows[0]["overall_score"].is_number_float()) << "an integer overall is given as a float";
  EXPECT_EQ(rows[0]["overall_score"], 3.0);
  EXPECT_TRUE(entry(rows, "name", "Text score")["overall_score"].is_null());
  EXPECT_TRUE(entry(rows, "name", "Broken")["overall_score"].is_null());
}

// Once trimmed, "Weak SQL" stands in both Dana's and Eli's lists and so comes first. The number,
// the blank text and Fay's plain string in place of a list must not make the command fail.
TEST_F(RolePipelineTest, CommonGapsAreTheThreeMostFrequentTrimmedTexts) {
  const std::int64_t role = add_role("Engineer");
  scored_round(add_candidate(role, "Dana"), R"({"resume_vs_reality_gaps":[" Weak SQL ","weak sql","Zeta",42,"  "]})");
  scored_round(add_candidate(role, "Eli"), R"({"resume_vs_reality_gaps":["Weak SQL","Alpha","alpha"]})");
  scored_round(add_candidate(role, "Fay"), R"({"resume_vs_reality_gaps":"Weak SQL"})");
  EXPECT_EQ(pipeline(role)["common_gaps"], ipc::Json::parse(R"(["Weak SQL", "Alpha", "Zeta"])"));
}

TEST_F(RolePipelineTest, ResumeAndAnalysisFlagsFollowTheStoredTexts) {
  struct Case {
    std::string name, resume_text, resume_file_path, analysis;
    bool resume_uploaded, analysis_complete;
  };
  // A file path is enough for an uploaded resume, but a text of spaces is not. An analysis is
  // complete when it parses, is not empty and has no error key: " {} " is incomplete, and so is
  // {"error":null}, where the key counts even though its value is null.
  const std::vector<Case> cases = {
      {"Spaces only", "   ", "", "", false, false},
      {"File only", "", "/resumes/cv.pdf", " {} ", true, false},
      {"Text", "Ten years of Go", "", R"({"skills":["Go"]})", true, true},
      {"Array analysis", "", "", "[1]", false, true},
      {"Failed analysis", "", "", R"({"error":null})", false, false},
      {"Unreadable analysis", "", "", "{\"skills\":", false, false},
  };
  const std::int64_t role = add_role("Engineer");
  for (const Case& c : cases) {
    add_candidate(role, c.name, "not_started", "resume_text, resume_file_path, resume_analysis_json",
                  "'" + c.resume_text + "', '" + c.resume_file_path + "', '" + c.analysis + "'");
  }
  const ipc::Json rows = pipeline(role)["candidates"];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ipc::Json row = entry(rows, "name", c.name);
    EXPECT_EQ(row["resume_uploaded"], c.resume_uploaded);
    EXPECT_EQ(row["analysis_complete"], c.analysis_complete);
  }
}

TEST_F(RolePipelineTest, EachCandidateIsJoinedWithTheNewestUnarchivedRound) {
  const std::int64_t role = add_role("Engineer");
  const std::int64_t dana = add_candidate(role, "Dana", "completed", "created_at", days_ago(2));
  // Dana's later round is archived, so this older one has to be joined, together with its decision
  // and duration.
  const std::int64_t kept = add_round(dana, "decision, completed_at, duration_minutes, created_at",
                                      "'yes', " + days_ago(3) + ", 42.5, " + days_ago(4));
  add_round(dana, "decision, archived_at, created_at", "'no', " + days_ago(1) + ", " + days_ago(2));
  const std::int64_t eli = add_candidate(role, "Eli", "in_progress", "created_at", days_ago(1));
  add_round(eli, "completed_at, created_at", days_ago(5) + ", " + days_ago(6));
  // Eli's finished round is passed over for this newer one, so the row offers no report although
  // an earlier round was completed.
  const std::int64_t running = add_round(eli, "created_at", "datetime('now')");
  const std::int64_t fay = add_candidate(role, "Fay", "not_started", "created_at", days_ago(3));
  add_round(fay, "archived_at", days_ago(1));

  const ipc::Json rows = pipeline(role)["candidates"];
  ASSERT_EQ(rows.size(), 3u);
  // Rows follow the candidates' own creation times, 1, 2 and 3 days ago, not the ages of their
  // rounds.
  EXPECT_EQ(rows[0]["name"], "Eli");
  EXPECT_EQ(rows[0]["session_id"], running);
  EXPECT_EQ(rows[0]["report_available"], false);
  EXPECT_EQ(rows[0]["decision"], "");

  EXPECT_EQ(rows[1]["name"], "Dana");
  EXPECT_EQ(rows[1]["session_id"], kept);
  EXPECT_EQ(rows[1]["decision"], "yes");
  EXPECT_EQ(rows[1]["duration_minutes"], 42.5);
  EXPECT_EQ(rows[1]["report_available"], true);

  EXPECT_EQ(rows[2]["name"], "Fay");
  // With only an archived round Fay has no session: the id is null, while the time is an empty
  // text and the duration is 0.
  EXPECT_TRUE(rows[2]["session_id"].is_null());
  EXPECT_EQ(rows[2]["session_created_at"], "");
  EXPECT_EQ(rows[2]["duration_minutes"], 0.0);
}

}  // namespace

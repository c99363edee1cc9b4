// A started database with an administrator active and role 1 ("Engineer",
// active), plus helpers that write candidate and round rows the way other
// parts of the application (or earlier versions) leave them.
#pragma once

#include <string>
#include <vector>

#include "support/team_fixture.h"

namespace testing_support {

class CandidateFixture : public TeamFixture {
 protected:
  using Rows = std::vector<std::vector<std::string>>;

  void SetUp() override {
    TeamFixture::SetUp();
    first_admin();
    sql("INSERT INTO roles (title, seniority, jd_text, notes, question_bank_json, question_bank_cache_json) "
        "VALUES ('Engineer', 'Senior', 'Build APIs', '', '[]', '[]')");
  }

  // A candidate row of role 1 with the given extra columns and SQL values.
  std::int64_t insert_candidate(const std::string& columns = "", const std::string& values = "") {
    sql("INSERT INTO candidates (role_id, name" + (columns.empty() ? "" : ", " + columns) + ") VALUES (1, 'Dana'" +
        (values.empty() ? "" : ", " + values) + ")");
    return connection().last_insert_rowid();
  }

  // A round of the candidate with the given extra columns and SQL values.
  std::int64_t insert_session(std::int64_t candidate_id, const std::string& columns = "",
                              const std::string& values = "") {
    sql("INSERT INTO sessions (candidate_id" + (columns.empty() ? "" : ", " + columns) + ") VALUES (" +
        std::to_string(candidate_id) + (values.empty() ? "" : ", " + values) + ")");
    return connection().last_insert_rowid();
  }

  // The candidates table as an earlier version declared it: every column may
  // hold NULL. REQUIRES: no candidate rows yet.
  void loosen_candidates_table() {
    sql("DROP TABLE candidates");
    sql("CREATE TABLE candidates (id INTEGER PRIMARY KEY AUTOINCREMENT, role_id INTEGER, name TEXT, email TEXT "
        "DEFAULT '', resume_text TEXT DEFAULT '', resume_analysis_json TEXT DEFAULT '', sme_analysis_json TEXT, "
        "resume_file_path TEXT DEFAULT '', analysis_error TEXT, status TEXT DEFAULT 'active', is_archived INTEGER, "
        "manager_notes TEXT, profile_json TEXT, pipeline_stage TEXT, status_changed_at TEXT, "
        "previous_pipeline_stage TEXT, preferred_language TEXT, total_sessions_count INTEGER, "
        "latest_session_id INTEGER, session_history_json TEXT, final_decision TEXT, final_decision_by INTEGER, "
        "final_decision_at TEXT, created_at TEXT DEFAULT (datetime('now')))");
  }

  std::string column(const std::string& name, std::int64_t id = 1) {
    return scalar(connection(), "SELECT " + name + " FROM candidates WHERE id = " + std::to_string(id));
  }

  ipc::Json candidate(std::int64_t id = 1) { return ok("get_candidate", R"({"id":)" + std::to_string(id) + "}"); }

};

}  // namespace testing_support

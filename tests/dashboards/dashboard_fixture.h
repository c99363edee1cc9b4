// A started database without roles, helpers that write roles, candidates and
// rounds the way the rest of the application leaves them, and the two views
// read through the dispatcher. Times are SQL expressions, mostly relative to
// SQLite's 'now' (days_ago), so the week and day figures hold on any date.
#pragma once

#include <string>

#include "support/team_fixture.h"

namespace testing_support {

// "datetime('now', '-{days} days')".
inline std::string days_ago(int days) { return "datetime('now', '-" + std::to_string(days) + " days')"; }

class DashboardFixture : public TeamFixture {
 protected:
  // A role titled title; status is an SQL value so that a test can store NULL.
  std::int64_t add_role(const std::string& title, const std::string& status = "'active'",
                        const std::string& created_at = days_ago(30), int hiring_target = 1) {
    sql("INSERT INTO roles (title, seniority, jd_text, status, created_at, hiring_target) VALUES ('" + title +
        "', 'Senior', 'Build APIs', " + status + ", " + created_at + ", " + std::to_string(hiring_target) + ")");
    return connection().last_insert_rowid();
  }

  // A candidate of the role in the given stage, with extra columns and SQL values.
  std::int64_t add_candidate(std::int64_t role_id, const std::string& name, const std::string& stage = "not_started",
                             const std::string& columns = "", const std::string& values = "") {
    sql("INSERT INTO candidates (role_id, name, pipeline_stage" + (columns.empty() ? "" : ", " + columns) +
        ") VALUES (" + std::to_string(role_id) + ", '" + name + "', '" + stage + "'" +
        (values.empty() ? "" : ", " + values) + ")");
    return connection().last_insert_rowid();
  }

  // A round of the candidate with the given columns and SQL values.
  std::int64_t add_round(std::int64_t candidate_id, const std::string& columns = "",
                         const std::string& values = "") {
    sql("INSERT INTO sessions (candidate_id" + (columns.empty() ? "" : ", " + columns) + ") VALUES (" +
        std::to_string(candidate_id) + (values.empty() ? "" : ", " + values) + ")");
    return connection().last_insert_rowid();
  }

  // A finished round carrying only a decision.
  std::int64_t decided_round(std::int64_t candidate_id, const std::string& decision) {
    return add_round(candidate_id, "decision, completed_at", "'" + decision + "', " + days_ago(20));
  }

  ipc::Json main_dashboard() { return ok("get_main_dashboard"); }

  ipc::Json pipeline(std::int64_t role_id) {
    return ok("get_role_pipeline_dashboard", R"({"roleId":)" + std::to_string(role_id) + "}");
  }

  // The entry of the view's array whose key holds value.
  static ipc::Json entry(const ipc::Json& array, const std::string& key, const std::string& value) {
    for (const ipc::Json& item : array) {
      if (key == "title" ? item["role"]["title"] == value : item[key] == value) return item;
    }
    ADD_FAILURE() << "no entry with " << key << " " << value;
    return ipc::Json::object();
  }
};

}  // namespace testing_support

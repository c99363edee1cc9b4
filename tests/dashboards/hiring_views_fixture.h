// Role 1 with an administrator active, and helpers that write a role's
// candidates, their rounds and rubric scores straight into the tables, with
// times given relative to SQLite's 'now' (for example "-2 days").
#pragma once

#include <string>

#include "candidates/candidate_fixture.h"

namespace testing_support {

class HiringViewsFixture : public CandidateFixture {
 protected:
  // A candidate of role 1 named name, with extra columns and SQL values.
  std::int64_t add_candidate(const std::string& name, const std::string& columns = "", const std::string& values = "") {
    sql("INSERT INTO candidates (role_id, name" + (columns.empty() ? "" : ", " + columns) + ") VALUES (1, " +
        quoted(name) + (values.empty() ? "" : ", " + values) + ")");
    return connection().last_insert_rowid();
  }

  // A round of the candidate created at now + age, with extra columns and SQL values.
  std::int64_t add_round(std::int64_t candidate_id, const std::string& age, const std::string& columns = "",
                         const std::string& values = "") {
    return insert_session(candidate_id, "role_id, created_at" + (columns.empty() ? "" : ", " + columns),
                          "1, " + at(age) + (values.empty() ? "" : ", " + values));
  }

  // A rubric score stored as written, category included (the command that
  // saves scores would normalise it).
  void add_score(std::int64_t session_id, const std::string& category, int score) {
    sql("INSERT INTO interview_scores (session_id, question_text, category, score) VALUES (" +
        std::to_string(session_id) + ", 'Question " + std::to_string(++questions_) + "', " + quoted(category) + ", " +
        std::to_string(score) + ")");
  }

  // SQL for the database time now + age ("" for now itself).
  static std::string at(const std::string& age) {
    return age.empty() ? "datetime('now')" : "datetime('now', " + quoted(age) + ")";
  }

  static std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
  }

  static std::string role_arg(std::int64_t role_id = 1) { return R"({"roleId":)" + std::to_string(role_id) + "}"; }

 private:
  int questions_ = 0;
};

}  // namespace testing_support

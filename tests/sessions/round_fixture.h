// Candidate 1 of role 1, in the middle of the pipeline, with an administrator
// active; helpers that write its rounds, call the round commands and read the
// rounds back.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "candidates/candidate_fixture.h"

namespace testing_support {

inline constexpr const char* kEarlier = "2025-01-01 10:00:00";

// The form of SQLite's datetime('now').
inline const std::regex kDatabaseTime(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");

class RoundFixture : public CandidateFixture {
 protected:
  void SetUp() override {
    CandidateFixture::SetUp();
    candidate_id = insert_candidate("pipeline_stage", "'in_progress'");
  }

  // A round of the candidate under role 1 with the given extra columns and SQL values.
  std::int64_t open_round(const std::string& columns = "", const std::string& values = "") {
    std::string all_columns = "role_id";
    std::string all_values = "1";
    if (!columns.empty()) {
      all_columns.append(", ").append(columns);
      all_values.append(", ").append(values);
    }
    return insert_session(candidate_id, all_columns, all_values);
  }

  // end_interview_session's arguments: scores 4, 0 and 255 up to question 3.
  static std::string end_args(std::int64_t session_id, const std::string& transcripts = "[]",
                              const std::string& report_member = "") {
    return R"({"input":{"session_id":)" + std::to_string(session_id) + R"(,"transcripts":)" + transcripts +
           R"(,"scores":[4,0,255],"current_question_index":3)" + report_member + "}}";
  }

  static std::string session_arg(std::int64_t session_id) {
    return R"({"sessionId":)" + std::to_string(session_id) + "}";
  }

  std::vector<std::string> round(std::int64_t session_id, const std::string& columns) {
    return rows(connection(), "SELECT " + columns + " FROM sessions WHERE id = " + std::to_string(session_id)).at(0);
  }

  std::string stage() { return column("pipeline_stage", candidate_id); }

  std::int64_t candidate_id = 0;
};

}  // namespace testing_support

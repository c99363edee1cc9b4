// A generated hiring file for the benchmarks: roles, their candidates, three
// rounds per candidate and twenty rubric scores per candidate, written by SQL
// alone (recursive counters) so that 10,000 candidates take a second or two.
//
// The SQL assumes empty tables of the current layout (db::kCreateTables) and
// runs in one transaction. Rows are spread over the roles round-robin; the
// same shape always gives the same file, but for times relative to 'now'.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct HiringData {
  std::int64_t roles = 50;
  std::int64_t candidates = 10'000;
  // Five banks of twelve questions (about 15 KB each) per role, as the role
  // editor leaves them; otherwise one short question.
  bool full_question_banks = false;
  // Rounds decided, scored and with gaps, candidates spread over every
  // pipeline stage and created over the last year; otherwise every round is
  // undecided with the same score and every candidate in progress.
  bool decided_rounds = false;
};

inline std::string hiring_data_sql(const HiringData& shape) {
  const std::string roles = std::to_string(shape.roles);
  const std::string candidates = std::to_string(shape.candidates);
  const std::string sessions = std::to_string(shape.candidates * 3);
  const std::string scores = std::to_string(shape.candidates * 20);
  auto counter = [](const std::string& up_to) {
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + up_to + ")\n";
  };

  // Twelve questions of about 1.2 KB each.
  const std::string bank =
      shape.full_question_banks
          ? "(WITH RECURSIVE q(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM q WHERE k < 12) "
            "SELECT '[' || group_concat('{\"id\":\"q' || k || '\",\"category\":\"deep_dive\",\"text_en\":\"' || "
            "replace(hex(zeroblob(600)), '00', 'e') || '\",\"text_ar\":\"' || replace(hex(zeroblob(600)), '00', 'a') "
            "|| '\"}', ',') || ']' FROM q)"
            : "'[{\"id\":\"q1\",\"text_en\":\"Why?\"}]'";
  const std::string role_rows =
      shape.full_question_banks
          ? "INSERT INTO roles (id, title, seniority, jd_text, question_bank_json, question_bank_cache_json, "
            "recruiter_bank_json, hiring_manager_bank_json, interviewer_bank_json, status, created_at)\n"
            "SELECT i, 'Role ' || i, 'senior', 'A job description of some length. ' || i, b.bank, b.bank, b.bank, "
            "b.bank, b.bank, CASE i % 10 WHEN 0 THEN 'closed' WHEN 1 THEN 'closing_soon' ELSE 'active' END, "
            "datetime('now', '-' || (400 + i) || ' days') FROM n, (SELECT " + bank + " AS bank) b;\n"
          : "INSERT INTO roles (id, title, seniority, jd_text, question_bank_json)\n"
            "SELECT i, 'Role ' || i, 'senior', 'A job description of some length. ' || i, " + bank + " FROM n;\n";

  const std::string candidate_rows =
      shape.decided_rounds
          ? "INSERT INTO candidates (id, role_id, name, email, status, pipeline_stage, resume_text, "
            "resume_analysis_json, created_at)\n"
            "SELECT i, 1 + i % " + roles + ", 'Candidate ' || i, 'c' || i || '@example.com',\n"
            "       CASE i % 7 WHEN 0 THEN 'rejected' WHEN 1 THEN 'Hired' WHEN 2 THEN 'Resume uploaded' "
            "ELSE 'active' END,\n"
            "       CASE i % 11 WHEN 0 THEN 'deleted' WHEN 1 THEN 'not_started' WHEN 2 THEN 'pending_review' "
            "WHEN 3 THEN 'completed' ELSE 'in_progress' END,\n"
            "       'Ten years of building services.', '{\"skills\":[\"Go\",\"SQL\"]}',\n"
            "       datetime('now', '-' || (i % 365) || ' days', '-' || (i % 86400) || ' seconds') FROM n;\n"
          : "INSERT INTO candidates (id, role_id, name, email, status, pipeline_stage)\n"
            "SELECT i, 1 + i % " + roles + ", 'Candidate ' || i, 'c' || i || '@example.com',\n"
            "       CASE i % 7 WHEN 0 THEN 'rejected' WHEN 1 THEN 'Hired' ELSE 'active' END,\n"
            "       CASE i % 11 WHEN 0 THEN 'deleted' ELSE 'in_progress' END FROM n;\n";

  const std::string session_rows =
      shape.decided_rounds
          ? "INSERT INTO sessions (id, candidate_id, role_id, session_number, interviewer_name, session_type, "
            "completed_at, archived_at, decision, final_scores_json, report_json, transcript_json, created_at)\n"
            "SELECT i, 1 + (i - 1) / 3, 1 + (1 + (i - 1) / 3) % " + roles + ", 1 + (i - 1) % 3, 'Interviewer', "
            "'technical',\n"
            "       CASE i % 3 WHEN 0 THEN '' ELSE datetime('now', '-' || (i % 30) || ' days') END,\n"
            "       CASE i % 29 WHEN 0 THEN '2024-06-02 10:00:00' ELSE '' END,\n"
            "       CASE i % 5 WHEN 0 THEN 'yes' WHEN 1 THEN 'No' WHEN 2 THEN 'Strong Hire' WHEN 3 THEN ' hire ' "
            "ELSE '' END,\n"
            "       '{\"overall\":' || (1 + (i % 41) / 10.0) || ',\"resume_vs_reality_gaps\":[\"Gap ' || (i % 13) || "
            "'\",\"Gap ' || (i % 7) || '\"]}',\n"
            "       CASE i % 3 WHEN 0 THEN '' ELSE '{\"summary\":\"A report.\"}' END,\n"
            "       '[\"line one\",\"line two\"]', datetime('now', '-' || (i % 40) || ' days') FROM n;\n"
          : "INSERT INTO sessions (id, candidate_id, role_id, interviewer_name, session_type, completed_at, "
            "archived_at,\n"
            "                      final_scores_json, transcript_json)\n"
            "SELECT i, 1 + (i - 1) / 3, 0, 'Interviewer', 'technical',\n"
            "       CASE i % 3 WHEN 0 THEN '' ELSE '2024-06-01 10:00:00' END,\n"
            "       CASE i % 29 WHEN 0 THEN '2024-06-02 10:00:00' ELSE '' END,\n"
            "       '{\"overall\":3.5}', '[\"line one\",\"line two\"]' FROM n;\n";

  const std::string score_rows =
      "INSERT INTO interview_scores (session_id, question_text, category, score, rationale)\n"
      "SELECT 1 + (i - 1) % " + sessions + ", 'Question ' || ((i - 1) / " + sessions + "), " +
      (shape.decided_rounds ? "CASE i % 3 WHEN 0 THEN 'Technical' WHEN 1 THEN 'Communication' ELSE 'Culture' END"
                            : "'Technical'") +
      ", 1 + i % 5, 'Because.' FROM n;\n";

  return "BEGIN;\n" + counter(roles) + role_rows + counter(candidates) + candidate_rows + counter(sessions) +
         session_rows + counter(scores) + score_rows + "COMMIT;\n";
}

}  // namespace bench

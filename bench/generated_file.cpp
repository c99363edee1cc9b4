#include "generated_file.h"

namespace bench {
namespace {

std::string sql_text(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string generated_rows_sql(const FileShape& shape) {
  const std::string roles = std::to_string(shape.roles);
  const std::string sessions = std::to_string(shape.candidates * 3);
  const std::string scores = std::to_string(shape.candidates * 20);
  return R"SQL(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )SQL" +
         roles + R"SQL()
INSERT INTO roles (id, title, seniority, jd_text, question_bank_json)
SELECT i, 'Role ' || i, 'senior', 'A job description of some length. ' || i, )SQL" +
         sql_text(shape.question_bank_json) + R"SQL( FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )SQL" +
         std::to_string(shape.candidates) + R"SQL()
INSERT INTO candidates (id, role_id, name, email, status, pipeline_stage, sme_analysis_json)
SELECT i, 1 + i % )SQL" +
         roles + R"SQL(, 'Candidate ' || i, 'c' || i || '@example.com',
       CASE i % 7 WHEN 0 THEN 'rejected' WHEN 1 THEN 'Hired' ELSE 'active' END,
       CASE i % 11 WHEN 0 THEN 'deleted' ELSE 'in_progress' END,
       '{"match_percentage":' || (i % 100) || ',"fit_category":"Good Fit","experience_level":"Senior"}' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )SQL" +
         sessions + R"SQL()
INSERT INTO sessions (id, candidate_id, role_id, interviewer_name, session_type, session_number, completed_at,
                      archived_at, final_scores_json, decision, transcript_json)
SELECT i, 1 + (i - 1) / 3, 0, 'Interviewer', 'technical', 1 + (i - 1) % 3,
       CASE i % 3 WHEN 0 THEN '' ELSE '2024-06-01 10:00:00' END,
       CASE i % 29 WHEN 0 THEN '2024-06-02 10:00:00' ELSE '' END,
       '{"overall":' || (1 + i % 5) || '.5,"resume_vs_reality_gaps":["System design depth","Gap ' || (i % 13) || '"]}',
       CASE i % 4 WHEN 0 THEN 'Strong Hire' WHEN 1 THEN 'Yes' WHEN 2 THEN 'No' ELSE '' END,
       '["line one","line two"]' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )SQL" +
         scores + R"SQL()
INSERT INTO interview_scores (session_id, question_text, category, score, rationale)
SELECT 1 + (i - 1) % )SQL" +
         sessions + R"SQL(, 'Question ' || ((i - 1) / )SQL" + sessions + R"SQL(),
       CASE i % 5 WHEN 0 THEN 'Technical' WHEN 1 THEN 'Communication' WHEN 2 THEN 'Culture Fit'
                  WHEN 3 THEN 'Leadership' ELSE 'Problem Solving' END, 1 + i % 5, 'Because.' FROM n;
COMMIT;
)SQL";
}

}  // namespace bench

/*
 * Builds an SQL script as text and leaves the making of the rows to SQLite. Each table's function
 * lists columns as expressions of a row counter i, and insert_rows turns the list into one
 * recursive INSERT. Ids are counter values and references between tables are computed from i, not
 * looked up, so a formula changed in one function may need the same change in another.
 */
#include "generated_file.h"

#include <string_view>
#include <vector>

namespace bench {
namespace {

// The value is pasted into the statement as it stands, so a text constant must bring its own
// single quotes.
struct Column {
  std::string_view name;
  std::string value;  // an SQL expression of the row counter i
};

// Makes an SQL string literal by doubling each single quote: it's becomes 'it''s', so a quote in
// the text cannot end the literal.
std::string sql_text(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// count rows of table, row i (from 1) taking each column's expression of i;
// from_also joins more sources the expressions may read.
std::string insert_rows(std::string_view table, std::int64_t count, const std::vector<Column>& columns,
                        std::string_view from_also = "") {
  std::string names;
  std::string values;
  for (const Column& column : columns) {
    if (!names.empty()) {
      names += ", ";
      values += ",\n       ";
    }
    names += column.name;
    values += column.value;
  }
  // The counter yields 1 before its WHERE is first tested, so count must be at least 1: a count of
  // 0 would still insert one row.
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
         ")\nINSERT INTO " + std::string(table) + " (" + names + ")\nSELECT " + values + "\nFROM n" +
         std::string(from_also) + ";\n";
}

// The role of the candidate whose id is the SQL expression candidate.
std::string role_of(const std::string& candidate, const FileShape& shape) {
  // With 50 roles, candidate 1 goes to role 2 and candidate 50 to role 1. The expression is pasted
  // in without brackets and % binds tighter than +, so a caller must bracket a sum.
  if (shape.first_role_candidates <= 0) return "1 + " + candidate + " % " + std::to_string(shape.roles);
  const std::string first = std::to_string(shape.first_role_candidates);
  // With 50 roles and 100 first candidates, candidate 100 gets role 1, 101 gets 2 + 1 % 49 = 3 and
  // 149 gets role 2.
  return "CASE WHEN " + candidate + " <= " + first + " THEN 1 ELSE 2 + (" + candidate + " - " + first + ") % " +
         std::to_string(shape.roles - 1) + " END";
}

// Twelve questions of about 1.3 KB each, as a generated role has.
std::string twelve_questions() {
  std::string bank = "[";
  for (int i = 1; i <= 12; ++i) {
    if (i > 1) bank += ',';
    bank += R"({"id":"q)" + std::to_string(i) + R"(","category":"deep_dive","text_en":")" + std::string(600, 'e') +
            R"(","text_ar":"","rubric_en":")" + std::string(600, 'r') +
            R"(","rubric_ar":"","focus_area":"testing","expected_depth":"10_min","follow_up_probes":["Why?"]})";
  }
  return bank + "]";
}

std::string role_rows(const FileShape& shape) {
  const bool realistic = shape.question_banks != QuestionBanks::kOneQuestion;
  const std::string bank = realistic ? twelve_questions() : R"([{"id":"q1","text_en":"Why?"}])";
  std::vector<Column> columns{{"id", "i"},
                              {"title", "'Role ' || i"},
                              {"seniority", "'senior'"},
                              {"jd_text", "'A job description of some length. ' || i"},
                              {"question_bank_json", "b.bank"}};
  if (shape.question_banks == QuestionBanks::kEveryBank) {
    for (std::string_view name :
         {"question_bank_cache_json", "recruiter_bank_json", "hiring_manager_bank_json", "interviewer_bank_json"}) {
      columns.push_back({name, "b.bank"});
    }
  }
  if (shape.spread_activity) {
    columns.push_back({"status", "CASE i % 10 WHEN 0 THEN 'closed' WHEN 1 THEN 'closing_soon' ELSE 'active' END"});
    columns.push_back({"created_at", "datetime('now', '-' || (400 + i) || ' days')"});
  }
  // The bank is joined in as a one-row table, so its text stands in the script once however many
  // columns use it, and the number of roles stays the same.
  return insert_rows("roles", shape.roles, columns, ", (SELECT " + sql_text(bank) + " AS bank) b");
}

std::string candidate_rows(const FileShape& shape) {
  std::vector<Column> columns{
      {"id", "i"},
      {"role_id", role_of("i", shape)},
      {"name", "'Candidate ' || i"},
      {"email", "'c' || i || '@example.com'"},
      {"sme_analysis_json",
       R"('{"match_percentage":' || (i % 100) || ',"fit_category":"Good Fit","experience_level":"Senior"}')"}};
  if (shape.spread_activity) {
    columns.push_back({"status",
                       "CASE i % 7 WHEN 0 THEN 'rejected' WHEN 1 THEN 'Hired' WHEN 2 THEN 'Resume uploaded' "
                       "ELSE 'active' END"});
    // 7 and 11 share no factor, so every pair of status and stage turns up within 77 candidates;
    // number 77 is both rejected and deleted.
    columns.push_back({"pipeline_stage",
                       "CASE i % 11 WHEN 0 THEN 'deleted' WHEN 1 THEN 'not_started' WHEN 2 THEN 'pending_review' "
                       "WHEN 3 THEN 'completed' ELSE 'in_progress' END"});
    columns.push_back({"resume_text", "'Ten years of building services.'"});
    columns.push_back({"resume_analysis_json", R"('{"skills":["Go","SQL"]}')"});
    // The seconds separate candidates with the same day offset: 1 and 366 are both one day back,
    // but 365 seconds apart.
    columns.push_back({"created_at", "datetime('now', '-' || (i % 365) || ' days', '-' || (i % 86400) || ' seconds')"});
  } else {
    columns.push_back({"status", "CASE i % 7 WHEN 0 THEN 'rejected' WHEN 1 THEN 'Hired' ELSE 'active' END"});
    columns.push_back({"pipeline_stage", "CASE i % 11 WHEN 0 THEN 'deleted' ELSE 'in_progress' END"});
  }
  return insert_rows("candidates", shape.candidates, columns);
}

std::string session_rows(const FileShape& shape) {
  // Integer division groups rounds in threes: round 4 belongs to candidate 1 + 3 / 3 = 2 as
  // session number 1 + 3 % 3 = 1.
  std::vector<Column> columns{{"id", "i"},
                              {"candidate_id", "1 + (i - 1) / 3"},
                              {"session_number", "1 + (i - 1) % 3"},
                              {"interviewer_name", "'Interviewer'"},
                              {"session_type", "'technical'"},
                              {"archived_at", "CASE i % 29 WHEN 0 THEN '2024-06-02 10:00:00' ELSE '' END"},
                              {"transcript_json", R"('["line one","line two"]')"}};
  if (shape.spread_activity) {
    // Applies the candidates' own formula to the round's candidate, so that both rows name the
    // same role.
    columns.push_back({"role_id", role_of("(1 + (i - 1) / 3)", shape)});
    // i % 3 is 0 exactly for session number 3, so each candidate's third round is the unfinished
    // one. The report below uses the same test and is empty for the same rounds.
    columns.push_back({"completed_at", "CASE i % 3 WHEN 0 THEN '' ELSE datetime('now', '-' || (i % 30) || ' days') END"});
    columns.push_back({"decision",
                       "CASE i % 5 WHEN 0 THEN 'yes' WHEN 1 THEN 'No' WHEN 2 THEN 'Strong Hire' WHEN 3 THEN ' hire ' "
                       "ELSE '' END"});
    // Dividing by 10.0 keeps the fraction: scores run from 1.0 to 5.0, and round 12 gets 2.2. The
    // brackets are needed because || binds tighter than + and %.
    columns.push_back({"final_scores_json",
                       R"('{"overall":' || (1 + (i % 41) / 10.0) || ',"resume_vs_reality_gaps":["Gap ' || (i % 13) || )"
                       R"('","Gap ' || (i % 7) || '"]}')"});
    columns.push_back({"report_json", R"(CASE i % 3 WHEN 0 THEN '' ELSE '{"summary":"A report."}' END)"});
    columns.push_back({"created_at", "datetime('now', '-' || (i % 40) || ' days')"});
  } else {
    columns.push_back({"role_id", "0"});
    columns.push_back({"completed_at", "CASE i % 3 WHEN 0 THEN '' ELSE '2024-06-01 10:00:00' END"});
    columns.push_back({"decision", "CASE i % 4 WHEN 0 THEN 'Strong Hire' WHEN 1 THEN 'Yes' WHEN 2 THEN 'No' ELSE '' END"});
    // The .5 is joined on as text, so round 7 gets 1 + 2 and then .5, which reads 3.5.
    columns.push_back({"final_scores_json",
                       R"('{"overall":' || (1 + i % 5) || '.5,"resume_vs_reality_gaps":["System design depth","Gap ' || )"
                       R"((i % 13) || '"]}')"});
  }
  return insert_rows("sessions", shape.candidates * 3, columns);
}

std::string score_rows(const FileShape& shape) {
  const std::string sessions = std::to_string(shape.candidates * 3);
  // Deals scores out over the rounds in passes, the pass number naming the question. With 1,000
  // candidates, 20,000 scores over 3,000 rounds make six full passes and a seventh ending at round
  // 2,000. Category and score both depend on i % 5, so each category has one fixed score.
  return insert_rows("interview_scores", shape.candidates * 20,
                     {{"session_id", "1 + (i - 1) % " + sessions},
                      {"question_text", "'Question ' || ((i - 1) / " + sessions + ")"},
                      {"category",
                       "CASE i % 5 WHEN 0 THEN 'Technical' WHEN 1 THEN 'Communication' WHEN 2 THEN 'Culture Fit' "
                       "WHEN 3 THEN 'Leadership' ELSE 'Problem Solving' END"},
                      {"score", "1 + i % 5"},
                      {"rationale", "'Because.'"}});
}

}  // namespace

// Rows that others refer to come first: roles, candidates, rounds, then scores.
std::string generated_rows_sql(const FileShape& shape) {
  return "BEGIN;\n" + role_rows(shape) + candidate_rows(shape) + session_rows(shape) + score_rows(shape) + "COMMIT;\n";
}

}  // namespace bench

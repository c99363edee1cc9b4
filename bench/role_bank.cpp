/*
 * Fills the roles table for benchmarks by building one JSON bank in memory, then letting a single
 * SQL statement generate every row and copy that text into its five bank columns.
 */
#include "role_bank.h"

#include <string>
#include <string_view>

namespace bench {
namespace {

// The recursive step adds i + 1 while i < ?2, so a count of 3 yields 1, 2, 3.
constexpr std::string_view kInsertRolesWithBanks = R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2)
INSERT INTO roles (title, seniority, jd_text, question_bank_json, question_bank_cache_json, recruiter_bank_json,
                   hiring_manager_bank_json, interviewer_bank_json)
SELECT 'Role ' || i, 'Senior', 'A job description.', ?1, ?1, ?1, ?1, ?1 FROM n
)SQL";

// A bank of 12 questions is about 15 KB of JSON.
std::string twelve_question_bank() {
  std::string bank = "[";
  for (int i = 1; i <= 12; ++i) {
    if (i > 1) bank += ',';
    // The filler letters need no JSON escaping, so plain concatenation stays valid.
    bank += R"({"id":"q)" + std::to_string(i) + R"(","category":"deep_dive","text_en":")" + std::string(600, 'e') +
            R"(","text_ar":"","rubric_en":")" + std::string(600, 'r') +
            R"(","rubric_ar":"","focus_area":"testing","expected_depth":"10_min","follow_up_probes":["Why?"],"resume_connection":""})";
  }
  bank += "]";
  return bank;
}

}  // namespace

Result<void> insert_roles_with_banks(db::Connection& connection, std::int64_t count) {
  const std::string bank = twelve_question_bank();
  // Binding follows position: bank is ?1, count is ?2.
  Result<std::int64_t> inserted = connection.execute(kInsertRolesWithBanks, {std::string_view(bank), count});
  if (!inserted) return error("inserting the roles failed: " + inserted.error());
  return {};
}

}  // namespace bench

// The rows of a large generated database, shared by the benchmarks that need
// a file of realistic shape: roles with question banks, candidates spread
// over the roles, three rounds per candidate with final scores, decisions and
// resume gaps (one in 29 archived, one in 3 still running), and 20 rubric
// scores per candidate over the five categories.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct FileShape {
  std::int64_t roles = 200;
  std::int64_t candidates = 0;
  std::string question_bank_json = R"([{"id":"q1","text_en":"Why?"}])";  // every role's bank
};

// SQL that fills tables just made by db::kCreateTables in one transaction;
// role ids are 1..roles and candidate i belongs to role 1 + i % roles.
std::string generated_rows_sql(const FileShape& shape);

}  // namespace bench

// A large generated hiring file for the benchmarks: roles, candidates spread
// over the roles round-robin (candidate i belongs to role 1 + i % roles, or
// the first ones to role 1 alone when the shape names how many),
// three rounds per candidate (one in 29 archived, one in 3 still running) and
// twenty rubric scores per candidate over five categories. Written by SQL
// alone (recursive counters) so that 10,000 candidates take a second or two;
// the same shape always gives the same file, but for times relative to 'now'.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

enum class QuestionBanks {
  kOneQuestion,  // every role's main bank is one short question
  kMainBank,     // the main bank holds twelve questions (about 16 KB)
  kEveryBank,    // the main bank, its cache and the three interviewer banks
                 // each hold the twelve questions, as the role editor leaves them
};

struct FileShape {
  std::int64_t roles = 50;
  std::int64_t candidates = 1'000;
  // When above 0, candidates 1 to this many belong to role 1 and the others
  // go round-robin over the remaining roles. REQUIRES: roles >= 2 then.
  std::int64_t first_role_candidates = 0;
  QuestionBanks question_banks = QuestionBanks::kOneQuestion;
  // Roles open, closing and closed; candidates over every status and pipeline
  // stage, with resumes, created over the last year; rounds completed over
  // the last month with reports and decisions as people type them (" hire ",
  // "yes"). Otherwise every role is active, every candidate active, rejected
  // or hired and in progress or deleted, rounds are completed on one fixed day
  // with four kinds of decision, and their role is left 0 for start-up to
  // fill in from the candidate.
  bool spread_activity = false;
};

// SQL that fills tables just made by db::kCreateTables, in one transaction.
std::string generated_rows_sql(const FileShape& shape);

}  // namespace bench

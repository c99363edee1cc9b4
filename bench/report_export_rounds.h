// The two rounds the report export benchmark exports, one reported in English
// and one in Arabic, each with every part of its report full: the three
// category notes, eight strengths, eight weaknesses, six résumé gaps, twelve
// asked questions with their scores, eight key moments, three manager scores
// and ten manager notes. The reports go in through the core's report writer,
// as the end of a real round leaves them.
#pragma once

#include <cstdint>

#include "common/result.h"
#include "db/sqlite.h"

namespace bench {

struct ExportedRound {
  std::int64_t role_id = 0;
  std::int64_t candidate_id = 0;
  std::int64_t session_id = 0;
};

struct ExportedRounds {
  ExportedRound english;
  ExportedRound arabic;
};

// Adds a candidate with one reported round per language to role_id.
Result<ExportedRounds> add_exported_rounds(db::Connection& connection, std::int64_t role_id);

}  // namespace bench

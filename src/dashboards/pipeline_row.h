// One row of the role pipeline query read as the dashboard needs it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "dashboards/role_pipeline.h"
#include "db/sqlite.h"

namespace dashboards {

// Every candidate of ?1 (archived, rejected and soft-deleted ones too), newest
// first, joined with their newest unarchived round by creation time (the
// higher id on equal times); the round columns read as "", 0 and "{}" without
// one, the round id as NULL.
extern const std::string_view kSelectPipelineRows;

struct PipelineRow {
  PipelineCandidate candidate;
  bool counts_in_stats = false;     // status "active" and stored archive flag 0
  std::vector<std::string> gaps;    // the round's non-blank gap texts, trimmed, repeats kept
};

// Fails with the database layer's text when a column cannot be read.
Result<PipelineRow> read_pipeline_row(const db::Row& row);

}  // namespace dashboards

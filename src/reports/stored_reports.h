// The report formats a round stores, read by every dashboard, comparison and
// digest: the final scores object (final_scores_json), the report object and
// the partial report object (report_json). Each is compact JSON with its keys
// in byte order. A full report holds "partial":false and a partial one
// "partial":true, the text by which a stored partial report is told from a
// full one. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/report_records.h"

namespace reports {

struct StoredReport {
  // The categories, the three lists and the overall score, with the
  // interviewer's per-question scores as given.
  std::string final_scores_json;
  // Decision, rationale, report_id and transcript_summary around the same
  // final scores object.
  std::string report_json;
};

StoredReport stored_report(const InterviewReport& report, const std::vector<std::uint8_t>& interviewer_scores);

// The partial report object; ended_at is whole Unix seconds in decimal digits.
std::string partial_report_json(const PartialReport& report, std::string_view ended_at);

}  // namespace reports

/*
 * Holds the pipeline query and turns each of its rows into a PipelineRow. The select list and the
 * Column enum form a pair, since columns are read by position. read_pipeline_row first copies the
 * raw columns, stopping at the first one that cannot be read, and then derives the flags and
 * statuses from them. JSON that does not parse is no failure: it merely leaves the score, the gaps
 * or the analysis flag at their defaults.
 */
#include "dashboards/pipeline_row.h"

#include <utility>

#include "candidates/candidate.h"
#include "json/json.h"
#include "text/text.h"

namespace dashboards {

// The subquery picks at most one round per candidate, so the join never repeats a candidate, and
// LEFT JOIN keeps those without a round. s.id has no COALESCE because its NULL is what tells that
// there is no round.
const std::string_view kSelectPipelineRows =
    R"SQL(SELECT c.id, c.role_id, c.name, c.email, c.resume_text, c.resume_file_path, c.resume_analysis_json,
       c.created_at, s.id, COALESCE(s.completed_at, ''), COALESCE(s.decision, ''),
       COALESCE(s.duration_minutes, 0), COALESCE(s.final_scores_json, '{}'), COALESCE(s.report_json, ''),
       COALESCE(s.created_at, ''), COALESCE(c.pipeline_stage, 'not_started'),
       COALESCE(c.total_sessions_count, 0), COALESCE(c.status, ''), COALESCE(c.is_archived, 0)
FROM candidates c
LEFT JOIN sessions s ON s.id = (
  SELECT s2.id FROM sessions s2
  WHERE s2.candidate_id = c.id AND COALESCE(s2.archived_at, '') = ''
  ORDER BY datetime(s2.created_at) DESC, s2.id DESC LIMIT 1)
WHERE c.role_id = ?1
ORDER BY datetime(c.created_at) DESC, c.id DESC)SQL";

namespace {

// Zero-based positions in the select list of kSelectPipelineRows. A column added, removed or moved
// there must change here in the same place, or later fields read the wrong column.
enum Column {
  kId,
  kRoleId,
  kName,
  kEmail,
  kResumeText,
  kResumeFilePath,
  kResumeAnalysis,
  kCandidateCreatedAt,
  kSessionId,
  kCompletedAt,
  kDecision,
  kDurationMinutes,
  kFinalScores,
  kReportJson,
  kSessionCreatedAt,
  kPipelineStage,
  kTotalSessions,
  kStatus,
  kArchiveFlag,
};

// Unknown stages, and "deleted" as well, fall back to not_started; read_pipeline_row therefore
// tests the raw stage when it needs to recognise a deleted candidate.
std::string pipeline_status(const std::string& stage) {
  if (stage == "completed" || stage == "pending_review" || stage == "in_progress") return stage;
  return "not_started";
}

// A stored analysis counts once it parses, unless it is the empty object or
// an object that records an error; any other JSON value counts.
bool analysis_complete(std::string_view stored) {
  const std::string_view trimmed = text::trim(stored);
  if (trimmed.empty() || trimmed == "{}") return false;
  const Result<nlohmann::json> analysis = json::parse(trimmed);
  if (!analysis) return false;
  return !(analysis->is_object() && analysis->contains("error"));
}

// The numeric "overall" and the gap texts of a round's final scores.
void read_final_scores(std::string_view stored, PipelineRow& into) {
  const Result<nlohmann::json> scores = json::parse(stored);
  if (!scores || !scores->is_object()) return;
  // An "overall" that is missing or not a number leaves the score unset rather than 0, which keeps
  // the candidate out of the average.
  if (const auto overall = scores->find("overall"); overall != scores->end() && overall->is_number()) {
    into.candidate.overall_score = overall->get<double>();
  }
  const auto gaps = scores->find("resume_vs_reality_gaps");
  if (gaps == scores->end() || !gaps->is_array()) return;
  for (const nlohmann::json& gap : *gaps) {
    // An entry of another type is skipped alone; the remaining gaps still count.
    if (!gap.is_string()) continue;
    const std::string_view trimmed = text::trim(gap.get_ref<const std::string&>());
    // The trimmed view points into the parsed scores, which end with this function, so the gap is
    // stored as a string of its own.
    if (!trimmed.empty()) into.gaps.emplace_back(trimmed);
  }
}

}  // namespace

Result<PipelineRow> read_pipeline_row(const db::Row& row) {
  PipelineRow read;
  PipelineCandidate& candidate = read.candidate;
  std::string resume_text, resume_file_path, resume_analysis, completed_at, final_scores, report_json, stage,
      stored_status;
  std::int64_t archive_flag = 0;

  // Columns are grouped by value type because the pairs of one braced list must share a type.
  // Results go straight through the pointers, either into the candidate or into locals needed only
  // for the derived fields below.
  for (const auto& [column, field] : {std::pair{kId, &candidate.id}, std::pair{kRoleId, &candidate.role_id},
                                      std::pair{kTotalSessions, &candidate.total_sessions_count},
                                      std::pair{kArchiveFlag, &archive_flag}}) {
    Result<std::int64_t> value = row.integer(column);
    if (!value) return error(value.error());
    *field = *value;
  }
  for (const auto& [column, field] : {
           std::pair{kName, &candidate.name},
           std::pair{kEmail, &candidate.email},
           std::pair{kResumeText, &resume_text},
           std::pair{kResumeFilePath, &resume_file_path},
           std::pair{kResumeAnalysis, &resume_analysis},
           std::pair{kCandidateCreatedAt, &candidate.candidate_created_at},
           std::pair{kCompletedAt, &completed_at},
           std::pair{kDecision, &candidate.decision},
           std::pair{kFinalScores, &final_scores},
           std::pair{kReportJson, &report_json},
           std::pair{kSessionCreatedAt, &candidate.session_created_at},
           std::pair{kPipelineStage, &stage},
           std::pair{kStatus, &stored_status},
       }) {
    Result<std::string> value = row.text(column);
    if (!value) return error(value.error());
    *field = std::move(*value);
  }
  Result<std::optional<std::int64_t>> session_id = row.optional_integer(kSessionId);
  if (!session_id) return error(session_id.error());
  candidate.session_id = *session_id;
  Result<double> duration = row.real(kDurationMinutes);
  if (!duration) return error(duration.error());
  candidate.duration_minutes = *duration;

  candidate.pipeline_status = pipeline_status(stage);
  candidate.status = candidates::normalized_status(stored_status);
  // Needs the normalized status set just above. It tests the stored flag, not is_archived, so an
  // active candidate at stage "deleted" with flag 0 is counted, under not_started.
  read.counts_in_stats = candidate.status == "active" && archive_flag == 0;
  read_final_scores(final_scores, read);
  candidate.resume_uploaded = !text::trim(resume_text).empty() || !text::trim(resume_file_path).empty();
  candidate.analysis_complete = analysis_complete(resume_analysis);
  // A completion time is enough by itself, even when the report text is blank.
  candidate.report_available = !text::trim(report_json).empty() || !text::trim(completed_at).empty();
  candidate.is_archived = archive_flag != 0 || stage == "deleted";
  return read;
}

}  // namespace dashboards

// The replies of the interview report and the partial report, written as the
// page reads them: compact JSON, keys in the declared order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "json/record.h"
#include "reports/report_readers.h"

namespace reports {

// A round's final report as the command that closed the round answers it.
struct InterviewReport {
  std::int64_t report_id = 0;  // the round's id; a report has no id of its own
  std::uint8_t overall_score = 3;
  ReportCategoryScore technical;
  ReportCategoryScore communication;
  ReportCategoryScore culture_fit;
  std::vector<std::string> key_strengths;
  std::vector<std::string> key_weaknesses;
  std::vector<std::string> resume_vs_reality_gaps;
  std::string decision;            // the model's, even when a manager's decision is kept on the round
  std::string rationale;           // stored as the round's ai_summary_text
  std::string transcript_summary;  // key-moment bullet lines
  std::string completed_at;        // as the round stores it
  double duration_minutes = 0;
};

// The scores of an interview that stopped before its end.
struct PartialReport {
  std::uint8_t technical_skills = 3;
  std::uint8_t communication = 3;
  std::uint8_t culture_fit = 3;
  std::string summary;
  bool partial = true;
};

}  // namespace reports

template <>
struct json::Record<reports::ReportCategoryScore> {
  using C = reports::ReportCategoryScore;
  static constexpr std::string_view name = "ReportCategoryScore";
  static constexpr auto fields = std::make_tuple(json::required("score", &C::score), json::required("note", &C::note));
};

template <>
struct json::Record<reports::InterviewReport> {
  using R = reports::InterviewReport;
  static constexpr std::string_view name = "InterviewReport";
  static constexpr auto fields = std::make_tuple(
      json::required("report_id", &R::report_id), json::required("overall_score", &R::overall_score),
      json::required("technical", &R::technical), json::required("communication", &R::communication),
      json::required("culture_fit", &R::culture_fit), json::required("key_strengths", &R::key_strengths),
      json::required("key_weaknesses", &R::key_weaknesses),
      json::required("resume_vs_reality_gaps", &R::resume_vs_reality_gaps), json::required("decision", &R::decision),
      json::required("rationale", &R::rationale), json::required("transcript_summary", &R::transcript_summary),
      json::required("completed_at", &R::completed_at), json::required("duration_minutes", &R::duration_minutes));
};

template <>
struct json::Record<reports::PartialReport> {
  using P = reports::PartialReport;
  static constexpr std::string_view name = "PartialReport";
  static constexpr auto fields = std::make_tuple(
      json::required("technical_skills", &P::technical_skills), json::required("communication", &P::communication),
      json::required("culture_fit", &P::culture_fit), json::required("summary", &P::summary),
      json::required("partial", &P::partial));
};

/*
 * Turns finished report records into the JSON texts a round keeps. stored_report builds the final
 * scores object once, writes it out alone and also nests it in the report object, so the two texts
 * carry the same scores. partial_report_json builds a separate, flat object through the same
 * writer.
 */
#include "reports/stored_reports.h"

#include <nlohmann/json.hpp>

#include "json/json.h"

namespace reports {
namespace {

// nlohmann::json keeps object keys sorted by byte, which is the stored order.
nlohmann::json category_object(const ReportCategoryScore& category) {
  return {{"note", category.note}, {"score", category.score}};
}

std::string compact(const nlohmann::json& value) {
  json::Writer out;
  out.generic(value);
  return out.take();
}

}  // namespace

StoredReport stored_report(const InterviewReport& report, const std::vector<std::uint8_t>& interviewer_scores) {
  // interviewer_scores becomes an ordinary JSON array of numbers, not binary data: {4, 5} is
  // written as [4,5] and an empty vector as [].
  const nlohmann::json final_scores = {{"communication", category_object(report.communication)},
                                       {"culture_fit", category_object(report.culture_fit)},
                                       {"interviewer_question_scores", interviewer_scores},
                                       {"key_strengths", report.key_strengths},
                                       {"key_weaknesses", report.key_weaknesses},
                                       {"overall", report.overall_score},
                                       {"resume_vs_reality_gaps", report.resume_vs_reality_gaps},
                                       {"technical", category_object(report.technical)}};
  // final_scores is nested as an object, not as quoted text, so a reader of the report needs no
  // second parse to reach the scores.
  const nlohmann::json report_object = {{"decision", report.decision},
                                        {"final_scores", final_scores},
                                        {"partial", false},
                                        {"rationale", report.rationale},
                                        {"report_id", report.report_id},
                                        {"transcript_summary", report.transcript_summary}};
  // The order must follow the fields of StoredReport: both are strings, so swapping them would
  // compile and put each text in the other's place.
  return {compact(final_scores), compact(report_object)};
}

std::string partial_report_json(const PartialReport& report, std::string_view ended_at) {
  // ended_at arrives as text and is stored as a JSON string, so 1700000000 is written with quotes
  // around it.
  return compact({{"communication", report.communication},
                  {"culture_fit", report.culture_fit},
                  {"ended_at", ended_at},
                  {"partial", true},
                  {"summary", report.summary},
                  {"technical_skills", report.technical_skills}});
}

}  // namespace reports

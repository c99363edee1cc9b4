/*
 * Fills the two report records member by member from a parsed reply, leaving type checks and
 * ranges to the shared readers. What this code adds is the choice between alternative keys and the
 * sentences used when text is absent. The alternatives do not all work alike: a decision falls
 * through to its second key on a wrong type, a rationale only when its first key is absent.
 */
#include "reports/report_reply.h"

#include <optional>

#include "reports/report_readers.h"
#include "text/text.h"

namespace reports {
namespace {

// Wider than the prompt's request for two bullets and up to four moments, so a slightly longer
// reply is kept whole.
constexpr std::size_t kListLimit = 5;

std::string decision_text(const nlohmann::json& reply) {
  for (const std::string_view key : {"decision", "recommendation"}) {
    // {"decision": null, "recommendation": "Hire"} gives "Hire", since a member that is not a
    // string is passed over.
    const nlohmann::json& member = member_or_null(reply, key);
    if (member.is_string()) return member.get<std::string>();
  }
  // The empty text is not in normalized_decision's table, so a reply without a decision is stored
  // as "No".
  return "";
}

// Nothing means "not a string". A blank string gives an empty text instead, so the callers'
// default sentences do not replace it.
std::optional<std::string> trimmed_text(const nlohmann::json& member) {
  if (!member.is_string()) return std::nullopt;
  return std::string(text::trim(member.get_ref<const std::string&>()));
}

// "rationale", or "summary" only when the reply has no "rationale".
std::string rationale_text(const nlohmann::json& reply) {
  const nlohmann::json* member = find_member(reply, "rationale");
  // A "rationale" of null still counts as present: the reply then gets the default sentence even
  // if it has a "summary".
  if (member == nullptr) member = find_member(reply, "summary");
  return trimmed_text(member == nullptr ? nlohmann::json() : *member)
      .value_or("Insufficient evidence for a detailed rationale.");
}

}  // namespace

InterviewReport read_interview_report(const nlohmann::json& reply) {
  InterviewReport report;
  report.overall_score = reply_score(find_member(reply, "overall_score"));
  report.technical = category_score(reply, "technical");
  report.communication = category_score(reply, "communication");
  report.culture_fit = category_score(reply, "culture_fit");
  report.key_strengths = string_list(member_or_null(reply, "key_strengths"), kListLimit);
  report.key_weaknesses = string_list(member_or_null(reply, "key_weaknesses"), kListLimit);
  report.resume_vs_reality_gaps = string_list(member_or_null(reply, "resume_vs_reality_gaps"), kListLimit);
  report.decision = normalized_decision(decision_text(reply));
  report.rationale = rationale_text(reply);
  report.transcript_summary = key_moment_lines(string_list(member_or_null(reply, "key_moments"), kListLimit));
  return report;
}

// The partial flag keeps its default of true, whatever the reply says. {"technical_skills": 9,
// "communication": {"score": 4}} gives 5, 3 and 3.
PartialReport read_partial_report(const nlohmann::json& reply) {
  PartialReport report;
  report.technical_skills = reply_score(find_member(reply, "technical_skills"));
  report.communication = reply_score(find_member(reply, "communication"));
  report.culture_fit = reply_score(find_member(reply, "culture_fit"));
  report.summary = trimmed_text(member_or_null(reply, "summary"))
                       .value_or("Partial interview \u2014 resume later for a full report.");
  return report;
}

std::string key_moment_lines(const std::vector<std::string>& moments) {
  if (moments.empty()) return "No key moments identified.";
  return text::bullet_lines(moments);
}

}  // namespace reports

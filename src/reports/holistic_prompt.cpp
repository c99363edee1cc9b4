/*
 * Writes the AI service's request for a panel report and lays its reply over a report that is
 * already complete. The prompt names the language first, then the task and the evidence, and ends
 * with the JSON shape wanted. The merge replaces a field only when the reply holds something
 * usable for it, so a partial reply still gives a full report.
 */
#include "reports/holistic_prompt.h"

#include <vector>

#include "json/json.h"
#include "reports/report_readers.h"
#include "text/text.h"

namespace reports {
namespace {

// Limits the reply's lists only; the fallback's own lists may be longer.
constexpr std::size_t kMaxListItems = 8;

// The keys must match those merge_holistic_reply() looks up: one renamed on a single side would
// leave the fallback's field in place with no error.
constexpr std::string_view kReplyShape =
    R"({"summary":"2-4 sentence holistic overview covering all rounds, especially the latest",)"
    R"("notable_details":["..."],"conflicting_feedback":["..."],"focus_areas":["..."],"common_feedback":["..."],)"
    R"("overall_recommendation":"one sentence hire recommendation"})";

void take_text(const nlohmann::json& reply, std::string_view key, std::string& field) {
  const nlohmann::json& member = member_or_null(reply, key);
  // The type is tested first because get_ref throws on a value that is not a string.
  if (member.is_string() && !text::is_blank(member.get_ref<const std::string&>())) {
    field = text::trim(member.get_ref<const std::string&>());
  }
}

void take_list(const nlohmann::json& reply, std::string_view key, std::vector<std::string>& field) {
  std::vector<std::string> items = string_list(member_or_null(reply, key), kMaxListItems);
  // An empty list counts as missing: a reply with "conflicting_feedback":[] keeps the fallback's
  // line and does not clear it.
  if (!items.empty()) field = std::move(items);
}

}  // namespace

std::string holistic_prompt(const std::string& language, const std::string& candidate_name,
                            const std::string& role_title, const nlohmann::json& evidence) {
  const std::string_view instruction =
      language == "ar" ? "Write every narrative field in Arabic. Keep proper nouns in their original form."
                       : "Write every narrative field in English.";
  std::string prompt(instruction);
  prompt += "\nCompile a hiring-panel report for " + candidate_name + " applying to " + role_title +
            " on demand from the sessions below.\n"
            "Use every session, including the most recent completed round (is_latest=true). Do not omit it.\n"
            "Capture notable details, conflicting interviewer feedback, focused areas, and common feedback.\n"
            "Use only this evidence. Do not invent facts.\n"
            "Sessions JSON:\n";
  // The entries carry "is_latest", which the instruction above refers to by name.
  prompt += json::to_pretty_text(evidence);
  prompt += "\nReturn ONLY JSON:\n";
  prompt += kReplyShape;
  return prompt;
}

// Takes the report by value and edits that copy, so a caller that passes an lvalue keeps its own
// unchanged.
HolisticReport merge_holistic_reply(HolisticReport fallback, const nlohmann::json& reply) {
  take_text(reply, "summary", fallback.summary);
  take_list(reply, "notable_details", fallback.notable_details);
  take_list(reply, "conflicting_feedback", fallback.conflicting_feedback);
  take_list(reply, "focus_areas", fallback.focus_areas);
  take_list(reply, "common_feedback", fallback.common_feedback);
  take_text(reply, "overall_recommendation", fallback.overall_recommendation);
  return fallback;
}

}  // namespace reports

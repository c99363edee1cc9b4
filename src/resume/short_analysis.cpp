/*
 * Produces the short analysis by two routes that share no state. One maps the records of an expert
 * analysis onto plain lists, filtering and falling back as it goes; the other picks whatever is
 * usable out of raw JSON, member by member. A caller holding both results can fill the gaps of the
 * first from the second, and text from the database takes the JSON route after a check that it
 * holds anything.
 */
#include "resume/short_analysis.h"

#include <string>
#include <vector>

#include "json/json.h"
#include "resume/analysis_normalization.h"
#include "text/text.h"
#include "text/unicode_case.h"

namespace resume {
namespace {

// Letter case is ignored, so "Strong" counts; any other word, or an empty strength, does not.
bool has_strong_or_medium_evidence(const HardSkillVerified& skill) {
  const std::string strength = text::ascii_lowercase(skill.evidence_strength);
  return strength == "strong" || strength == "medium";
}

std::string red_flag_line(const RedFlagItem& flag) {
  if (flag.evidence.empty()) return flag.flag;
  return flag.flag + " \xE2\x80\x94 " + flag.evidence;  // an em dash between spaces
}

// The member key of value, or nullptr when value is no object or lacks it.
const nlohmann::json* member(const nlohmann::json& value, const char* key) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(key);
  return found == value.end() ? nullptr : &*found;
}

// A missing member or one that is no array gives an empty list. [" Go ", 3, ""] gives just "Go";
// order and duplicates are kept.
std::vector<std::string> lenient_texts(const nlohmann::json& value, const char* key) {
  std::vector<std::string> texts;
  const nlohmann::json* list = member(value, key);
  if (list == nullptr || !list->is_array()) return texts;
  for (const nlohmann::json& item : *list) {
    if (!item.is_string()) continue;
    // get_ref throws on any type but a string, so the check above must come first. The trimmed
    // view points into the JSON value, and emplace_back makes the copy that outlives it.
    const std::string_view trimmed = text::trim(item.get_ref<const std::string&>());
    if (!trimmed.empty()) texts.emplace_back(trimmed);
  }
  return texts;
}

// Only the area decides whether an entry is kept. With {"area": " Java ", "years": "5"} the area
// becomes "Java", while years keeps its default because "5" is a string and not a number.
std::vector<ClaimedExperience> lenient_claimed_experience(const nlohmann::json& value) {
  std::vector<ClaimedExperience> claims;
  const nlohmann::json* list = member(value, "claimed_experience");
  if (list == nullptr || !list->is_array()) return claims;
  for (const nlohmann::json& item : *list) {
    const nlohmann::json* area = member(item, "area");
    if (area == nullptr || !area->is_string()) continue;
    const std::string_view trimmed_area = text::trim(area->get_ref<const std::string&>());
    if (trimmed_area.empty()) continue;
    ClaimedExperience claim;
    claim.area = std::string(trimmed_area);
    if (const nlohmann::json* years = member(item, "years"); years != nullptr && years->is_number()) {
      claim.years = years->get<float>();
    }
    if (const nlohmann::json* evidence = member(item, "evidence"); evidence != nullptr && evidence->is_string()) {
      claim.evidence = std::string(text::trim(evidence->get_ref<const std::string&>()));
    }
    claims.push_back(std::move(claim));
  }
  return claims;
}

}  // namespace

ResumeAnalysis legacy_from_sme(const SmeAnalysis& analysis) {
  ResumeAnalysis summary;
  for (const HardSkillVerified& skill : analysis.hard_skills_verified) {
    if (!skill.skill.empty() && has_strong_or_medium_evidence(skill)) summary.confirmed_skills.push_back(skill.skill);
  }
  // Here the strength of the evidence does not matter: a named skill with weak evidence is listed
  // as claimed but not as confirmed, and one with strong evidence appears in both lists. The years
  // are always written as 0.
  for (const HardSkillVerified& skill : analysis.hard_skills_verified) {
    if (!skill.skill.empty()) summary.claimed_experience.push_back({skill.skill, 0.0f, skill.evidence_quote});
  }
  // gaps_vs_jd is filled from three sources in this order: gaps, missing tools, weak core
  // activities. Nothing removes duplicates, so a tool named as a gap and as missing appears twice.
  for (const GapItem& gap : analysis.gaps) {
    if (!gap.gap.empty()) summary.gaps_vs_jd.push_back(gap.gap);
  }
  for (const std::string& tool : analysis.tools_missing) {
    if (!tool.empty()) summary.gaps_vs_jd.push_back(tool);
  }
  for (const RoleDnaActivity& activity : analysis.role_dna.core_activities) {
    // The limit itself passes: a score of 0.55f adds nothing, a score of 0.5 adds a line.
    if (activity_score(activity) < 0.55f) summary.gaps_vs_jd.push_back("Weak evidence: " + activity.activity);
  }
  for (const RedFlagItem& flag : analysis.red_flags) summary.red_flags.push_back(red_flag_line(flag));
  for (const HiddenStrength& strength : analysis.hidden_strengths) {
    if (!strength.strength.empty()) summary.strengths.push_back(strength.strength);
  }
  summary.experience_level = analysis.experience_level.empty() ? analysis.seniority_assessment.calculated_level
                                                                : analysis.experience_level;
  summary.recommended_focus_areas =
      analysis.focus_areas.empty() ? analysis.interview_strategy.focus_areas : analysis.focus_areas;
  return summary;
}

// When value is no object, every lookup finds nothing, and the result is empty lists with the
// level "mid".
ResumeAnalysis parse_analysis_value(const nlohmann::json& value) {
  ResumeAnalysis summary;
  summary.confirmed_skills = lenient_texts(value, "confirmed_skills");
  summary.claimed_experience = lenient_claimed_experience(value);
  summary.gaps_vs_jd = lenient_texts(value, "gaps_vs_jd");
  summary.red_flags = lenient_texts(value, "red_flags");
  summary.strengths = lenient_texts(value, "strengths");
  const nlohmann::json* level = member(value, "experience_level");
  // The default covers only a missing or non-string level. A blank string trims to an empty level,
  // which merge_empty_fields then treats as having nothing to offer.
  const std::string raw_level = level != nullptr && level->is_string() ? level->get<std::string>() : "mid";
  summary.experience_level = text::unicode_lowercase(text::trim(raw_level));
  summary.recommended_focus_areas = lenient_texts(value, "recommended_focus_areas");
  return summary;
}

// Works on whole fields: a list in derived with even one entry is kept as it is, and entries are
// not combined.
void merge_empty_fields(ResumeAnalysis& derived, const ResumeAnalysis& lenient) {
  if (derived.confirmed_skills.empty() && !lenient.confirmed_skills.empty()) {
    derived.confirmed_skills = lenient.confirmed_skills;
  }
  if (derived.strengths.empty() && !lenient.strengths.empty()) derived.strengths = lenient.strengths;
  if (derived.experience_level.empty() && !lenient.experience_level.empty()) {
    derived.experience_level = lenient.experience_level;
  }
}

std::optional<ResumeAnalysis> analysis_from_json(std::string_view stored) {
  const std::string_view trimmed = text::trim(stored);
  // "{}" would parse well and come back as a summary with empty lists and the level "mid", so it
  // is caught here to be reported as no analysis.
  if (trimmed.empty() || trimmed == "{}") return std::nullopt;
  Result<nlohmann::json> value = json::parse(trimmed);
  if (!value) return std::nullopt;
  return parse_analysis_value(*value);
}

}  // namespace resume

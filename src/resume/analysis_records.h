// The expert resume analysis (SmeAnalysis) and the short analysis derived from
// it (ResumeAnalysis), with the records they hold, as JSON records.
//
// Their JSON form is a stored and shared format: the keys below are read by
// the candidate comparison and by the page, in the columns sme_analysis_json
// and resume_analysis_json. Every field is defaulted, so a missing key takes
// the empty value of its type, while a value of the wrong JSON type (null
// included) fails the whole read. Nothing here checks or repairs values; that
// is analysis_normalization.h's work. Read with json::from_text /
// json::from_value, write with json::to_text (json/json.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/record.h"

namespace resume {

// One core activity of the role, in the job description's words, with the
// resume's evidence for it.
struct RoleDnaActivity {
  std::string activity;
  std::string importance;         // non_negotiable, important or nice_to_have
  std::string evidence_strength;  // strong, medium, weak or none
  std::string evidence_quote;     // the exact resume quote, or NOT FOUND
  float score = 0;                // 0 to 1
  std::string skeptical_reading;
};

// The role as read from the job description.
struct RoleDna {
  std::string summary;
  std::string domain;
  std::vector<RoleDnaActivity> core_activities;
  std::vector<std::string> tools_required;
  std::vector<std::string> must_haves;
};

struct HardSkillVerified {
  std::string skill;
  std::string claimed_level;  // expert, proficient or familiar
  std::string evidence_strength;
  std::string evidence_quote;
  std::string skeptical_reading;
  std::string verification_question;
};

// A required tool found on the resume.
struct ToolFound {
  std::string tool;
  std::string context;
  std::string proficiency;
};

struct GapItem {
  std::string gap;
  std::string role_importance;
  std::string recoverability;  // high, medium or low
  std::string interview_focus;
};

struct RedFlagItem {
  std::string flag;
  std::string evidence;  // a direct resume quote
  std::string severity;  // high, medium or low
  std::string actual_assessment;
};

// A strength the resume shows beyond the job description.
struct HiddenStrength {
  std::string strength;
  std::string evidence;
  std::string value;
};

struct InterviewStrategySme {
  std::string confidence_level;
  std::vector<std::string> focus_areas;
};

struct SeniorityAssessment {
  std::string calculated_level;
  std::string evidence;
  std::string confidence;
  float years_experience = 0;
};

// A skill of the candidate that stands in for a requirement of the role.
struct TransferableSkill {
  std::string candidate_skill;
  std::string role_requirement;
  std::string transferability;
  std::string reasoning;
  std::string risk;
  std::string probe_question;
};

struct DomainMismatch {
  std::string candidate_domain;
  std::string role_domain;
  std::string severity;  // none, low, medium or high
  std::string reasoning;
  std::vector<std::string> gaps;
  std::vector<std::string> mitigating_factors;
};

struct OverqualificationCheck {
  bool is_overqualified = false;
  std::string reasoning;
  std::string risk;
  std::string mitigation;
};

// The expert analysis of one resume against one role.
struct SmeAnalysis {
  float overall_fit_score = 0;        // fit as a ratio 0 to 1
  std::int32_t match_percentage = 0;  // fit as a whole percentage 0 to 100
  std::string fit_category;           // strong_match, good_match, partial_match, weak_match or misfit
  std::string experience_level;       // junior, mid, senior or staff
  std::string experience_level_confidence;
  std::string role_family;
  RoleDna role_dna;
  std::vector<HardSkillVerified> hard_skills_verified;
  std::vector<ToolFound> tools_found;
  std::vector<std::string> tools_missing;
  std::vector<GapItem> gaps;
  std::vector<RedFlagItem> red_flags;
  std::vector<HiddenStrength> hidden_strengths;
  std::vector<std::string> focus_areas;
  InterviewStrategySme interview_strategy;
  SeniorityAssessment seniority_assessment;
  std::vector<TransferableSkill> transferable_skills;
  DomainMismatch domain_mismatch;
  OverqualificationCheck overqualification_check;
};

struct ClaimedExperience {
  std::string area;
  float years = 0;
  std::string evidence;
};

// The short analysis. Written only: every reading of it goes through the
// lenient parse_analysis_value (short_analysis.h).
struct ResumeAnalysis {
  std::vector<std::string> confirmed_skills;
  std::vector<ClaimedExperience> claimed_experience;
  std::vector<std::string> gaps_vs_jd;
  std::vector<std::string> red_flags;
  std::vector<std::string> strengths;
  std::string experience_level;
  std::vector<std::string> recommended_focus_areas;
};

}  // namespace resume

template <>
struct json::Record<resume::RoleDnaActivity> {
  using R = resume::RoleDnaActivity;
  static constexpr std::string_view name = "RoleDnaActivity";
  static constexpr auto fields = std::make_tuple(
      json::defaulted("activity", &R::activity), json::defaulted("importance", &R::importance),
      json::defaulted("evidence_strength", &R::evidence_strength), json::defaulted("evidence_quote", &R::evidence_quote),
      json::defaulted("score", &R::score), json::defaulted("skeptical_reading", &R::skeptical_reading));
};

template <>
struct json::Record<resume::RoleDna> {
  using R = resume::RoleDna;
  static constexpr std::string_view name = "RoleDna";
  static constexpr auto fields = std::make_tuple(
      json::defaulted("summary", &R::summary), json::defaulted("domain", &R::domain),
      json::defaulted("core_activities", &R::core_activities), json::defaulted("tools_required", &R::tools_required),
      json::defaulted("must_haves", &R::must_haves));
};

template <>
struct json::Record<resume::HardSkillVerified> {
  using R = resume::HardSkillVerified;
  static constexpr std::string_view name = "HardSkillVerified";
  static constexpr auto fields = std::make_tuple(
      json::defaulted("skill", &R::skill), json::defaulted("claimed_level", &R::claimed_level),
      json::defaulted("evidence_strength", &R::evidence_strength), json::defaulted("evidence_quote", &R::evidence_quote),
      json::defaulted("skeptical_reading", &R::skeptical_reading),
      json::defaulted("verification_question", &R::verification_question));
};

template <>
struct json::Record<resume::ToolFound> {
  using R = resume::ToolFound;
  static constexpr std::string_view name = "ToolFound";
  static constexpr auto fields = std::make_tuple(json::defaulted("tool", &R::tool),
                                                 json::defaulted("context", &R::context),
                                                 json::defaulted("proficiency", &R::proficiency));
};

template <>
struct json::Record<resume::GapItem> {
  using R = resume::GapItem;
  static constexpr std::string_view name = "GapItem";
  static constexpr auto fields = std::make_tuple(
      json::defaulted("gap", &R::gap), json::defaulted("role_importance", &R::role_importance),
      json::defaulted("recoverability", &R::recoverability), json::defaulted("interview_focus", &R::interview_focus));
};

template <>
struct json::Record<resume::RedFlagItem> {
  using R = resume::RedFlagItem;
  static constexpr std::string_view name = "RedFlagItem";
  static constexpr auto fields = std::make_tuple(
      json::defaulted("flag", &R::flag), json::defaulted("evidence", &R::evidence),
      json::defaulted("severity", &R::severity), json::defaulted("actual_assessment", &R::actual_assessment));
};

template <>
struct json::Record<resume::HiddenStrength> {
  using R = resume::HiddenStrength;
  static constexpr std::string_view name = "HiddenStrength";
  static constexpr auto fields = std::make_tuple(json::defaulted("strength", &R::strength),
                                                 json::defaulted("evidence", &R::evidence),
                                                 json::defaulted("value", &R::value));
};

template <>
struct json::Record<resume::InterviewStrategySme> {
  using R = resume::InterviewStrategySme;
  static constexpr std::string_view name = "InterviewStrategySme";
  static constexpr auto fields = std::make_tuple(json::defaulted("confidence_level", &R::confidence_level),
                                                 json::defaulted("focus_areas", &R::focus_areas));
};

template <>
struct json::Record<resume::SeniorityAssessment> {
  using R = resume::SeniorityAssessment;
  static constexpr std::string_view name = "SeniorityAssessment";
  static constexpr auto fields = std::make_tuple(
      json::defaulted("calculated_level", &R::calculated_level), json::defaulted("evidence", &R::evidence),
      json::defaulted("confidence", &R::confidence), json::defaulted("years_experience", &R::years_experience));
};

template <>
struct json::Record<resume::TransferableSkill> {
  using R = resume::TransferableSkill;
  static constexpr std::string_view name = "TransferableSkill";
  static constexpr auto fields = std::make_tuple(
      json::defaulted("candidate_skill", &R::candidate_skill), json::defaulted("role_requirement", &R::role_requirement),
      json::defaulted("transferability", &R::transferability), json::defaulted("reasoning", &R::reasoning),
      json::defaulted("risk", &R::risk), json::defaulted("probe_question", &R::probe_question));
};

template <>
struct json::Record<resume::DomainMismatch> {
  using R = resume::DomainMismatch;
  static constexpr std::string_view name = "DomainMismatch";
  static constexpr auto fields = std::make_tuple(
      json::defaulted("candidate_domain", &R::candidate_domain), json::defaulted("role_domain", &R::role_domain),
      json::defaulted("severity", &R::severity), json::defaulted("reasoning", &R::reasoning),
      json::defaulted("gaps", &R::gaps), json::defaulted("mitigating_factors", &R::mitigating_factors));
};

template <>
struct json::Record<resume::OverqualificationCheck> {
  using R = resume::OverqualificationCheck;
  static constexpr std::string_view name = "OverqualificationCheck";
  static constexpr auto fields = std::make_tuple(
      json::defaulted("is_overqualified", &R::is_overqualified), json::defaulted("reasoning", &R::reasoning),
      json::defaulted("risk", &R::risk), json::defaulted("mitigation", &R::mitigation));
};

template <>
struct json::Record<resume::SmeAnalysis> {
  using R = resume::SmeAnalysis;
  static constexpr std::string_view name = "SmeAnalysis";
  static constexpr auto fields = std::make_tuple(
      json::defaulted("overall_fit_score", &R::overall_fit_score),
      json::defaulted("match_percentage", &R::match_percentage), json::defaulted("fit_category", &R::fit_category),
      json::defaulted("experience_level", &R::experience_level),
      json::defaulted("experience_level_confidence", &R::experience_level_confidence),
      json::defaulted("role_family", &R::role_family), json::defaulted("role_dna", &R::role_dna),
      json::defaulted("hard_skills_verified", &R::hard_skills_verified),
      json::defaulted("tools_found", &R::tools_found), json::defaulted("tools_missing", &R::tools_missing),
      json::defaulted("gaps", &R::gaps), json::defaulted("red_flags", &R::red_flags),
      json::defaulted("hidden_strengths", &R::hidden_strengths), json::defaulted("focus_areas", &R::focus_areas),
      json::defaulted("interview_strategy", &R::interview_strategy),
      json::defaulted("seniority_assessment", &R::seniority_assessment),
      json::defaulted("transferable_skills", &R::transferable_skills),
      json::defaulted("domain_mismatch", &R::domain_mismatch),
      json::defaulted("overqualification_check", &R::overqualification_check));
};

template <>
struct json::Record<resume::ClaimedExperience> {
  using R = resume::ClaimedExperience;
  static constexpr std::string_view name = "ClaimedExperience";
  static constexpr auto fields = std::make_tuple(json::defaulted("area", &R::area), json::defaulted("years", &R::years),
                                                 json::defaulted("evidence", &R::evidence));
};

template <>
struct json::Record<resume::ResumeAnalysis> {
  using R = resume::ResumeAnalysis;
  static constexpr std::string_view name = "ResumeAnalysis";
  static constexpr auto fields = std::make_tuple(
      json::defaulted("confirmed_skills", &R::confirmed_skills),
      json::defaulted("claimed_experience", &R::claimed_experience), json::defaulted("gaps_vs_jd", &R::gaps_vs_jd),
      json::defaulted("red_flags", &R::red_flags), json::defaulted("strengths", &R::strengths),
      json::defaulted("experience_level", &R::experience_level),
      json::defaulted("recommended_focus_areas", &R::recommended_focus_areas));
};

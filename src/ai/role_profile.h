// RoleProfile: what the AI service makes of a job description, and the
// classification that asks for it.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "common/result.h"
#include "json/record.h"

namespace ai {

// Topics by interview stage, nested in RoleProfile as suggested_interview_structure.
struct SuggestedInterviewStructure {
  std::vector<std::string> screening;
  std::vector<std::string> deep_dive;
  std::vector<std::string> cultural;
};

// Filled by classify_role from the reply and later written out as pretty JSON into the prompts for
// the questions and for the scoring rubric. A field added here also needs an entry in the
// json::Record below to be read and written.
struct RoleProfile {
  // Goes, with seniority_level, into the opening sentence of the questions prompt as well as into
  // the JSON. It is free text: the classification prompt lists the expected values, but the type
  // does not enforce them.
  std::string role_category;
  std::string seniority_level;
  std::vector<std::string> primary_skills;
  std::vector<std::string> secondary_skills;
  std::vector<std::string> key_responsibilities;
  std::vector<std::string> interview_focus_areas;
  SuggestedInterviewStructure suggested_interview_structure;
  // The questions prompt asks for questions that match this complexity and carries the value only
  // inside the profile's JSON.
  std::string question_complexity;
  std::vector<std::string> red_flags_to_probe;
};

// The prompt that asks the service to classify job_description.
std::string classification_prompt(const std::string& job_description);

// Classifies a job description; "Job description is required" when it is blank.
Result<RoleProfile> classify_role(const std::string& jd_text, const std::stop_token& stop);

}  // namespace ai

// Maps the nested object that the record of RoleProfile refers to; its three lists are marked
// defaulted.
template <>
struct json::Record<ai::SuggestedInterviewStructure> {
  static constexpr std::string_view name = "SuggestedInterviewStructure";
  static constexpr auto fields =
      std::make_tuple(json::defaulted("screening", &ai::SuggestedInterviewStructure::screening),
                      json::defaulted("deep_dive", &ai::SuggestedInterviewStructure::deep_dive),
                      json::defaulted("cultural", &ai::SuggestedInterviewStructure::cultural));
};

// The key strings must match the shape in classification_prompt. Category, seniority and
// complexity are marked required, the rest defaulted.
template <>
struct json::Record<ai::RoleProfile> {
  static constexpr std::string_view name = "RoleProfile";
  static constexpr auto fields = std::make_tuple(
      json::required("role_category", &ai::RoleProfile::role_category),
      json::required("seniority_level", &ai::RoleProfile::seniority_level),
      json::defaulted("primary_skills", &ai::RoleProfile::primary_skills),
      json::defaulted("secondary_skills", &ai::RoleProfile::secondary_skills),
      json::defaulted("key_responsibilities", &ai::RoleProfile::key_responsibilities),
      json::defaulted("interview_focus_areas", &ai::RoleProfile::interview_focus_areas),
      json::defaulted("suggested_interview_structure", &ai::RoleProfile::suggested_interview_structure),
      json::required("question_complexity", &ai::RoleProfile::question_complexity),
      json::defaulted("red_flags_to_probe", &ai::RoleProfile::red_flags_to_probe));
};

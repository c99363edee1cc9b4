// Twelve interview questions for a role profile, a resume and an interviewer
// type, asked of the AI service, and their conversion into bank entries.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "ai/question_bank.h"
#include "ai/role_profile.h"
#include "common/result.h"
#include "json/record.h"

namespace ai {

// One question as the service returns it.
struct UniversalQuestion {
  std::string id;
  std::string text;
  std::string category;
  std::string focus_area;
  std::string expected_depth;
  std::vector<std::string> follow_up_probes;
  std::string resume_connection;
};

// The prompt for the questions of profile; a blank resume_text puts a note in
// its place that there is no resume.
std::string questions_prompt(const RoleProfile& profile, const std::string& resume_text,
                             const std::string& interviewer_type);

// Exactly 12 questions, in the order of the reply: fewer is an error, more are
// cut to the first 12.
Result<std::vector<UniversalQuestion>> generate_questions_internal(const RoleProfile& profile,
                                                                   const std::string& resume_text,
                                                                   const std::string& interviewer_type,
                                                                   const std::stop_token& stop);

std::vector<InterviewQuestion> universal_to_interview_questions(const std::vector<UniversalQuestion>& questions);

// The command: checks interviewer_type, then generates with it as sent.
Result<std::vector<UniversalQuestion>> generate_questions(const RoleProfile& role_profile,
                                                          const std::string& resume_text,
                                                          const std::string& interviewer_type,
                                                          const std::stop_token& stop);

}  // namespace ai

template <>
struct json::Record<ai::UniversalQuestion> {
  static constexpr std::string_view name = "UniversalQuestion";
  static constexpr auto fields = std::make_tuple(
      json::required("id", &ai::UniversalQuestion::id), json::required("text", &ai::UniversalQuestion::text),
      json::required("category", &ai::UniversalQuestion::category),
      json::required("focus_area", &ai::UniversalQuestion::focus_area),
      json::required("expected_depth", &ai::UniversalQuestion::expected_depth),
      json::defaulted("follow_up_probes", &ai::UniversalQuestion::follow_up_probes),
      json::required("resume_connection", &ai::UniversalQuestion::resume_connection));
};

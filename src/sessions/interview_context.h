// InterviewContext: the self-contained description of one running interview
// round that the overlay works from. A value: built when a round starts or
// resumes, handed to the overlay whole, never written back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ai/question_bank.h"
#include "ai/role_profile.h"
#include "json/record.h"

namespace sessions {

// A new member also needs an entry in the json::Record below, since that tuple is the list the
// JSON form is built from. Members with no initializer in context_from_records keep the defaults
// given here until the caller sets them.
struct InterviewContext {
  std::int64_t session_id = 0;
  std::int64_t candidate_id = 0;
  std::string candidate_name;
  std::int64_t role_id = 0;
  std::string role_title;
  std::string role_seniority;
  std::vector<ai::InterviewQuestion> questions;
  // JSON carried as plain text: in the record it is a string that holds JSON, not a nested object,
  // so a reader has to parse it a second time.
  std::string resume_analysis_json;
  std::string resume_text;
  // The role's language as stored, not normalized. whisper_language_hint tests this member, so a
  // value such as "mixed" is legal here and simply yields no hint.
  std::string primary_language;
  std::string preferred_language;
  // context_from_records puts one value in both this member and suggestion_language; code that
  // changes one afterwards has to change the other to keep them equal.
  std::string interview_language;
  std::string suggestion_language;
  std::string interviewer_type;
  std::string question_mode;
  std::string interviewer_name;
  std::string session_type;
  std::int64_t session_number = 0;
  std::string started_at;
  double target_duration_minutes = 0;
  std::string previous_sessions_summary;
  std::string company_context;
  ai::RoleProfile role_profile;
};

}  // namespace sessions

// Each field is required, so a context text that lacks a key is refused rather than filled with a
// default, and both sides of the exchange must gain a new key together.
template <>
struct json::Record<sessions::InterviewContext> {
  using C = sessions::InterviewContext;
  static constexpr std::string_view name = "InterviewContext";
  static constexpr auto fields = std::make_tuple(
      json::required("session_id", &C::session_id), json::required("candidate_id", &C::candidate_id),
      json::required("candidate_name", &C::candidate_name), json::required("role_id", &C::role_id),
      json::required("role_title", &C::role_title), json::required("role_seniority", &C::role_seniority),
      json::required("questions", &C::questions), json::required("resume_analysis_json", &C::resume_analysis_json),
      json::required("resume_text", &C::resume_text), json::required("primary_language", &C::primary_language),
      json::required("preferred_language", &C::preferred_language),
      json::required("interview_language", &C::interview_language),
      json::required("suggestion_language", &C::suggestion_language),
      json::required("interviewer_type", &C::interviewer_type), json::required("question_mode", &C::question_mode),
      json::required("interviewer_name", &C::interviewer_name), json::required("session_type", &C::session_type),
      json::required("session_number", &C::session_number), json::required("started_at", &C::started_at),
      json::required("target_duration_minutes", &C::target_duration_minutes),
      json::required("previous_sessions_summary", &C::previous_sessions_summary),
      json::required("company_context", &C::company_context), json::required("role_profile", &C::role_profile));
};

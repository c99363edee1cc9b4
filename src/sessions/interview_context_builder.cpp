/*
 * Settles the language of a round and copies the candidate's and role's values into a fresh
 * context. The language comes first: context_from_records takes it as an argument and stores it as
 * given, without normalizing it.
 */
#include "sessions/interview_context_builder.h"

#include "text/text.h"
#include "text/value_normalizers.h"

namespace sessions {

std::string round_suggestion_language(std::string_view chosen, const candidates::Candidate& candidate,
                                      const roles::Role& role) {
  if (!text::is_blank(chosen)) return text::normalize_suggestion_language(chosen);
  // The derived language passes through the same normalizer as a chosen one, so both routes give
  // values from the same set.
  return text::normalize_suggestion_language(
      text::resolve_interview_language(candidate.preferred_language, role.primary_language));
}

InterviewContext context_from_records(const candidates::Candidate& candidate, const roles::Role& role,
                                      std::vector<ai::InterviewQuestion> questions,
                                      const std::string& suggestion_language) {
  InterviewContext context;
  context.candidate_id = candidate.id;
  context.candidate_name = candidate.name;
  context.role_id = role.id;
  context.role_title = role.title;
  context.role_seniority = role.seniority;
  // The list arrives by value and is moved on, so a caller that moves its own list in pays for no
  // copy.
  context.questions = std::move(questions);
  context.resume_analysis_json = candidate.resume_analysis_json;
  context.resume_text = candidate.resume_text;
  context.primary_language = role.primary_language;
  context.preferred_language = candidate.preferred_language;
  context.interview_language = suggestion_language;
  context.suggestion_language = suggestion_language;
  context.company_context = roles::role_suggestion_context(role);
  context.role_profile = roles::cached_role_profile(role);
  return context;
}

}  // namespace sessions

// The parts of an InterviewContext that come from the candidate and the role,
// shared by the start of a round and its resumption. The round's own values
// (its id, number, type, interviewer, start time, planned length and the
// digest of earlier rounds) are the caller's to fill.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ai/question_bank.h"
#include "candidates/candidate.h"
#include "roles/roles.h"
#include "sessions/interview_context.h"

namespace sessions {

// "ar" or "en": the chosen language when it is not blank, else the one derived
// from the candidate's preference and the role's language.
std::string round_suggestion_language(std::string_view chosen, const candidates::Candidate& candidate,
                                      const roles::Role& role);

// The interview language always equals the suggestion language.
InterviewContext context_from_records(const candidates::Candidate& candidate, const roles::Role& role,
                                      std::vector<ai::InterviewQuestion> questions,
                                      const std::string& suggestion_language);

}  // namespace sessions

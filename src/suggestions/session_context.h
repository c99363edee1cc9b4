// SessionContextCache: what the suggestion and report prompts say about one
// interview round that does not change while it runs (candidate, role, job
// description, briefing, resume evidence, question bank, earlier rounds),
// assembled from the database in one pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ai/role_profile.h"
#include "db/sqlite.h"

namespace suggestions {

struct SessionContextCache {
  std::string candidate_name;
  std::string role_title;
  std::string role_seniority;
  std::string manager_briefing;  // bullet block of the role's notes
  std::string jd_text;           // the job description as stored
  std::string jd_requirements;   // bullet block of the job description
  std::string resume_claims;     // bullet block of the resume or of its analysis
  std::vector<std::string> bank_questions;  // English texts of the round's question-bank snapshot
  std::string focus_areas;                  // dash list
  std::string resume_gaps;                  // dash list, role-DNA gaps included
  std::string claimed_experience;           // "- {area} ({years} yrs): {quote}" lines or "(none)"
  std::string suggestion_language;          // "ar" or "en"
  std::string interviewer_type;
  std::string question_mode;
  std::string previous_sessions_summary;  // digest of the candidate's other finished rounds
  std::string company_context;            // trimmed, possibly empty
  ai::RoleProfile role_profile;
  double planned_minutes = 0;
};

// The round's context. The role is the one the round was started under
// (role_id 1 or more), else the candidate's current role, so that a candidate
// moved to another role keeps the earlier rounds' job description.
// Unreadable stored analyses and question banks give empty forms; the errors
// of reading the round, candidate, role or digest are returned unchanged.
// REQUIRES: the caller holds the database lock.
Result<SessionContextCache> build_session_context(db::Connection& connection, std::int64_t session_id);

}  // namespace suggestions

/*
 * Builds a candidate's panel report in two stages. The first stage copies the name, role title and
 * chosen rounds out of the database under one lock, and only this stage can end in an error here.
 * The second works on that copy alone: it makes a full report without the service, asks the
 * service for its own version, and merges the reply over the first.
 */
#include "reports/holistic_report.h"

#include <iostream>
#include <vector>

#include "candidates/candidate.h"
#include "reports/holistic_evidence.h"
#include "reports/holistic_fallback.h"
#include "reports/holistic_prompt.h"
#include "reports/report_request.h"
#include "roles/roles.h"
#include "sessions/session.h"
#include "team/permissions.h"
#include "text/text.h"

namespace reports {
namespace {

// What the report is made of, read under one hold of the lock.
struct HolisticSubject {
  std::string candidate_name;
  std::string role_title;
  // Not empty once read_subject has succeeded, so later steps need no check for a candidate
  // without rounds.
  std::vector<sessions::Session> rounds;
};

// Maps free text to one of two fixed codes, so the caller's raw text never reaches the prompt. For
// example " AR " gives "ar", while "ar-EG" has five characters and gives "en".
std::string language_code(std::string_view requested) {
  const std::string_view trimmed = text::trim(requested);
  return trimmed.size() == 2 && text::ascii_lowercase(trimmed) == "ar" ? "ar" : "en";
}

// The rounds the report covers, in their order.
std::vector<sessions::Session> selected_rounds(std::vector<sessions::Session> all,
                                               std::optional<std::int64_t> session_id) {
  std::vector<sessions::Session> kept;
  for (sessions::Session& round : all) {
    // Archived rounds drop out before the id is compared, so asking for an archived round by its
    // id ends in the "no sessions" error.
    if (!text::is_blank(round.archived_at)) continue;
    // A round named by id is kept even without report evidence; the evidence test applies only
    // when no id was given.
    if (session_id ? round.id != *session_id : !session_has_report_evidence(round)) continue;
    kept.push_back(std::move(round));
  }
  return kept;
}

// The lock lasts until this function returns, so the permission check and all three reads happen
// under the same hold. The result owns its strings and sessions and can be used after the lock is
// gone.
Result<HolisticSubject> read_subject(db::DbState& db, std::int64_t candidate_id,
                                     std::optional<std::int64_t> session_id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  if (Result<team::UserProfile> allowed = team::require_permission(connection, "view_reports"); !allowed) {
    return error(allowed.error());
  }
  Result<candidates::Candidate> candidate = candidates::fetch_candidate(connection, candidate_id);
  if (!candidate) return error(candidate.error());
  Result<roles::Role> role = roles::fetch_role(connection, candidate->role_id);
  if (!role) return error(role.error());
  Result<std::vector<sessions::Session>> all = sessions::fetch_candidate_sessions(connection, candidate_id);
  if (!all) return error(all.error());
  std::vector<sessions::Session> rounds = selected_rounds(std::move(*all), session_id);
  if (rounds.empty()) return error("No interview sessions found for this candidate");
  return HolisticSubject{std::move(candidate->name), std::move(role->title), std::move(rounds)};
}

}  // namespace

Result<HolisticReport> generate_holistic_report(db::DbState& db, std::int64_t candidate_id,
                                                const std::string& language,
                                                std::optional<std::int64_t> session_id,
                                                const std::stop_token& stop) {
  const std::string code = language_code(language);
  Result<HolisticSubject> subject = read_subject(db, candidate_id, session_id);
  if (!subject) return error(subject.error());

  std::vector<HolisticRound> rounds;
  // The rounds are read by reference, not moved, because the prompt below needs the same sessions
  // again.
  for (const sessions::Session& round : subject->rounds) rounds.push_back(holistic_round(round));
  HolisticReport fallback = fallback_holistic(subject->candidate_name, subject->role_title, code, rounds);
  const std::string prompt = holistic_prompt(code, subject->candidate_name, subject->role_title,
                                             session_evidence_entries(subject->rounds));

  std::cout << "GROQ: generate_holistic_report for candidate " << candidate_id << std::endl;
  // A failed request and a reply without JSON both leave the fallback whole.
  Result<nlohmann::json> reply = request_report_json(kHolisticSystemInstruction, prompt, "", stop);
  // After a failed request the merge receives a default-constructed json, which is JSON null, and
  // the error text is dropped.
  return merge_holistic_reply(std::move(fallback), reply ? *reply : nlohmann::json());
}

}  // namespace reports

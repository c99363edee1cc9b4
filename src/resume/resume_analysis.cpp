/*
 * Has the AI service judge a candidate's resume against the role and stores the result.
 * read_request copies what the prompt needs under the database lock, the chat request runs with
 * the lock released, and a second hold stores the analysis. A failed request or a reply that is
 * not JSON goes through record_failure, which notes it on the candidate; other failures are only
 * returned. The reply's JSON is read twice, as the full analysis and as a source for the short
 * one.
 */
#include "resume/resume_analysis.h"

#include <iostream>
#include <optional>

#include "ai/chat_client.h"
#include "ai/json_request.h"
#include "candidates/candidate.h"
#include "candidates/candidate_store.h"
#include "json/json.h"
#include "resume/analysis_normalization.h"
#include "resume/analysis_prompt.h"
#include "resume/short_analysis.h"
#include "roles/roles.h"
#include "team/permissions.h"
#include "team/users.h"
#include "text/log_line.h"
#include "text/session_id.h"
#include "text/text.h"

namespace resume {
namespace {

// A low sampling temperature makes replies to the same prompt vary less.
constexpr double kTemperature = 0.2;

struct AnalysisRequest {
  std::string role_title;
  std::string interviewer_type;
  std::string jd_text;
  std::string resume_text;
};

// Everything the request needs, read under one hold of the lock.
Result<AnalysisRequest> read_request(db::DbState& db, std::int64_t candidate_id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  // Checked before the candidate is looked up, so a user without the permission gets the same
  // error whether or not the id exists.
  if (Result<team::UserProfile> allowed = team::require_permission(connection, "add_candidate"); !allowed) {
    return error(allowed.error());
  }
  Result<candidates::Candidate> candidate = candidates::fetch_candidate(connection, candidate_id);
  if (!candidate) return error(candidate.error());
  Result<roles::Role> role = roles::fetch_role(connection, candidate->role_id);
  if (!role) return error(role.error());
  // Checked here so that a candidate without text costs no chat request; a missing role is
  // reported before it.
  if (text::is_blank(candidate->resume_text)) {
    return error("No resume text available. Upload/parse a file or paste text manually.");
  }
  Result<std::optional<team::UserProfile>> user = team::current_user(connection);
  if (!user) return error(user.error());
  // The strings are moved or copied into the request, which therefore stays valid after the lock
  // is released. With no current user the prompt is written for an "interviewer".
  return AnalysisRequest{std::move(role->title), *user ? (*user)->role : "interviewer", std::move(role->jd_text),
                         std::move(candidate->resume_text)};
}

// Leaves message as the candidate's analysis error and returns it as the
// failure. A poisoned lock or a failed update stores nothing.
Result<ResumeAnalysis> record_failure(db::DbState& db, std::int64_t candidate_id, std::string message) {
  // Takes the lock itself, so it is called only where the caller holds none.
  if (auto locked = db.lock()) {
    (void)candidates::mark_candidate_analysis_pending(**locked, candidate_id, message);
  }
  return error(std::move(message));
}

std::string saved_line(std::int64_t candidate_id, const SmeAnalysis& analysis) {
  const std::string& domain =
      analysis.role_dna.domain.empty() ? analysis.role_family : analysis.role_dna.domain;
  return text::log_line("RESUME: SME analysis saved for candidate " + std::to_string(candidate_id) +
                        " (match=" + std::to_string(analysis.match_percentage) + "%, level=" +
                        analysis.experience_level + ", domain=" + domain + ")");
}

}  // namespace

Result<ResumeAnalysis> analyze_resume(db::DbState& db, const std::string& candidate_id, const std::stop_token& stop) {
  return analyze_resume_with(db, candidate_id, ai::call_proxy_chat_content, stop);
}

Result<ResumeAnalysis> analyze_resume_with(db::DbState& db, const std::string& candidate_id, const ChatRequest& chat,
                                           const std::stop_token& stop) {
  Result<std::int64_t> id = text::parse_session_id(candidate_id);
  if (!id) return error(id.error());
  Result<AnalysisRequest> request = read_request(db, *id);
  if (!request) return error(request.error());

  // nlohmann::json turns a braced list of string-keyed pairs into an object, so each inner list is
  // one message; json::array makes the outer list an array.
  const nlohmann::json messages = nlohmann::json::array(
      {{{"role", "system"}, {"content", kResumeAnalysisSystemText}},
       {{"role", "user"},
        {"content", resume_analysis_prompt(request->role_title, request->interviewer_type, request->jd_text,
                                           request->resume_text)}}});
  std::cout << "GROQ: Adaptive SME analyze_resume for candidate " << *id << std::endl;
  Result<std::string> reply = chat(messages, kTemperature, stop);
  if (!reply) return record_failure(db, *id, reply.error());

  // When no payload can be extracted, the whole reply is parsed as JSON instead, and it is that
  // parser's error that gets recorded.
  Result<nlohmann::json> value = ai::extract_json_payload(*reply);
  if (!value) {
    Result<nlohmann::json> whole = json::parse(*reply);
    if (!whole) return record_failure(db, *id, "Invalid analysis JSON: " + whole.error());
    value = std::move(whole);
  }

  Result<SmeAnalysis> analysis = json::from_value<SmeAnalysis>(*value);
  // JSON that does not fit the record returns without record_failure, so the candidate's earlier
  // analysis error stays.
  if (!analysis) return error("Invalid SME analysis JSON: " + analysis.error());
  // Must come before the short analysis is derived and before either text is written, so that both
  // build on the normalised values.
  normalize(*analysis);
  ResumeAnalysis summary = legacy_from_sme(*analysis);
  // Reads the reply's JSON as received, not the normalised record. Merging before summary_json is
  // written keeps the stored text and the returned summary the same.
  merge_empty_fields(summary, parse_analysis_value(*value));
  const std::string sme_json = json::to_text(*analysis);
  const std::string summary_json = json::to_text(summary);

  {
    // Both texts are built before this, so the lock covers the update alone, and the block
    // releases it before the log line is printed. If the lock or the update fails, the analysis is
    // not returned either, and a new attempt needs another chat request.
    auto locked = db.lock();
    if (!locked) return error(locked.error());
    Result<void> saved = candidates::update_candidate_sme_analysis(**locked, *id, sme_json, summary_json);
    if (!saved) return error(saved.error());
  }
  std::cout << saved_line(*id, *analysis) << std::endl;
  return summary;
}

}  // namespace resume

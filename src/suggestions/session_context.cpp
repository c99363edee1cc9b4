/*
 * Assembles the fixed facts of one round into a single struct. The round is read first, because it
 * names the candidate, and the two together decide the role; the digest of other rounds follows.
 * The stored resume analyses are then parsed, and small helpers turn lists, scores and snapshots
 * into the text blocks that prompts use. Where an expert analysis exists its focus areas and gaps
 * come first, with the plain resume analysis as the fallback.
 */
#include "suggestions/session_context.h"

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "candidates/candidate.h"
#include "json/json.h"
#include "resume/analysis_normalization.h"
#include "resume/short_analysis.h"
#include "roles/roles.h"
#include "sessions/previous_sessions.h"
#include "sessions/session.h"
#include "suggestions/context_lists.h"
#include "text/text.h"
#include "text/value_normalizers.h"

namespace suggestions {
namespace {

// Core activities the resume supports less than this are gaps of their own.
constexpr float kWeakActivityScore = 0.55f;

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += ", ";
    text += item;
  }
  return text;
}

// One labelled line for each part, later cut into bullets by bulletize. A part without items keeps
// its label with nothing after it.
std::string analysis_summary(const resume::ResumeAnalysis& analysis) {
  return "Level: " + analysis.experience_level + "\nSkills: " + joined(analysis.confirmed_skills) +
         "\nStrengths: " + joined(analysis.strengths) + "\nRed flags: " + joined(analysis.red_flags) +
         "\nGaps: " + joined(analysis.gaps_vs_jd) + "\nFocus: " + joined(analysis.recommended_focus_areas);
}

// The resume itself until an analysis is stored, then the analysis's summary.
std::string resume_source(const candidates::Candidate& candidate, const resume::ResumeAnalysis& analysis) {
  const std::string_view stored = text::trim(candidate.resume_analysis_json);
  // An empty JSON object counts as no analysis; without this test the prompt would get six bare
  // labels in place of the resume.
  if (stored.empty() || stored == "{}") return candidate.resume_text;
  return analysis_summary(analysis);
}

std::string focus_areas(const std::optional<resume::SmeAnalysis>& sme, const resume::ResumeAnalysis& analysis) {
  // An expert analysis without focus areas falls through to the plain analysis instead of giving
  // an empty list.
  if (sme && !sme->focus_areas.empty()) return format_string_list(sme->focus_areas);
  return format_string_list(analysis.recommended_focus_areas);
}

// The expert analysis's gaps plus each weakly supported core activity that no
// gap line already names.
std::vector<std::string> expert_gaps(const resume::SmeAnalysis& sme) {
  std::vector<std::string> gaps;
  for (const resume::GapItem& item : sme.gaps) {
    if (!text::is_blank(item.gap)) gaps.push_back(item.gap);
  }
  for (const resume::RoleDnaActivity& activity : sme.role_dna.core_activities) {
    // The limit itself counts as supported: an activity scoring 0.54 can become a gap, one at 0.55
    // or above cannot.
    if (activity.activity.empty() || resume::activity_score(activity) >= kWeakActivityScore) continue;
    bool named = false;
    // A case-sensitive substring test: the gap "No Kafka tuning shown" covers the activity "Kafka
    // tuning" but not "kafka tuning". As gaps grows inside the loop, an activity listed twice is
    // also added only once, since its first line contains its name.
    for (const std::string& gap : gaps) named = named || gap.find(activity.activity) != std::string::npos;
    if (!named) gaps.push_back(activity.activity + " (role DNA)");
  }
  return gaps;
}

std::string resume_gaps(const std::optional<resume::SmeAnalysis>& sme, const resume::ResumeAnalysis& analysis) {
  if (sme) {
    const std::vector<std::string> gaps = expert_gaps(*sme);
    // An expert analysis can exist and still yield no gaps; the plain analysis's gaps are used
    // then too.
    if (!gaps.empty()) return format_string_list(gaps);
  }
  return format_string_list(analysis.gaps_vs_jd);
}

// The trimmed, non-blank "text_en" of each question of a snapshot that is an
// array of questions or an object with a "questions" array; nothing otherwise.
std::vector<std::string> summarize_question_bank(std::string_view snapshot) {
  std::vector<std::string> texts;
  const Result<nlohmann::json> parsed = json::parse(snapshot);
  if (!parsed) return texts;
  // Points into parsed rather than copying the array, so parsed has to outlive the loop below.
  const nlohmann::json* questions = &*parsed;
  if (parsed->is_object()) {
    const auto found = parsed->find("questions");
    if (found == parsed->end()) return texts;
    questions = &*found;
  }
  if (!questions->is_array()) return texts;
  for (const nlohmann::json& item : *questions) {
    if (!item.is_object()) continue;
    const auto text_en = item.find("text_en");
    if (text_en == item.end() || !text_en->is_string()) continue;
    // trimmed is a view into the JSON string; emplace_back makes the owned copy that outlives
    // parsed.
    const std::string_view trimmed = text::trim(text_en->get_ref<const std::string&>());
    if (!trimmed.empty()) texts.emplace_back(trimmed);
  }
  return texts;
}

// The shortest decimal form that reads back as the same float: 4, 2.5.
std::string plain_number(float value) {
  std::array<char, 32> digits{};
  const auto [end, failure] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  // to_chars writes no terminating zero, so the string is cut at end. On failure both pointers are
  // equal and the result is empty.
  return std::string(digits.data(), failure == std::errc() ? end : digits.data());
}

std::string format_claimed(const std::vector<resume::ClaimedExperience>& claims) {
  if (claims.empty()) return "(none)";
  std::string lines;
  for (const resume::ClaimedExperience& claim : claims) {
    if (!lines.empty()) lines += '\n';
    // A claim of 4 years in Java without evidence reads "- Java (4 yrs): no quote".
    lines += "- " + claim.area + " (" + plain_number(claim.years) +
             " yrs): " + (claim.evidence.empty() ? std::string("no quote") : claim.evidence);
  }
  return lines;
}

std::string suggestion_language(const sessions::Session& session, const candidates::Candidate& candidate,
                                const roles::Role& role) {
  // The round's own setting wins over the language worked out from candidate and role. Both ways
  // end in the same normaliser, so the cache holds one form of the value whichever source it came
  // from.
  if (!text::is_blank(session.suggestion_language)) {
    return text::normalize_suggestion_language(session.suggestion_language);
  }
  return text::normalize_suggestion_language(
      text::resolve_interview_language(candidate.preferred_language, role.primary_language));
}

}  // namespace

Result<SessionContextCache> build_session_context(db::Connection& connection, std::int64_t session_id) {
  Result<sessions::Session> session = sessions::fetch_session(connection, session_id);
  if (!session) return error(session.error());
  Result<candidates::Candidate> candidate = candidates::fetch_candidate(connection, session->candidate_id);
  if (!candidate) return error(candidate.error());
  // Decided only after the candidate is read, since a round with role_id 0 takes the candidate's
  // current role: round 0 and candidate 7 give role 7.
  const std::int64_t role_id = session->role_id >= 1 ? session->role_id : candidate->role_id;
  Result<roles::Role> role = roles::fetch_role(connection, role_id);
  if (!role) return error(role.error());
  Result<std::string> previous = sessions::previous_sessions_summary(connection, candidate->id, session_id);
  if (!previous) return error(previous.error());

  const resume::ResumeAnalysis analysis =
      resume::analysis_from_json(candidate->resume_analysis_json).value_or(resume::ResumeAnalysis{});
  // Stays optional, unlike analysis, because the helpers below treat a missing expert analysis as
  // the signal to fall back.
  const std::optional<resume::SmeAnalysis> sme = resume::sme_analysis_from_json(candidate->sme_analysis_json);

  SessionContextCache context;
  context.candidate_name = candidate->name;
  context.role_title = role->title;
  context.role_seniority = role->seniority;
  context.manager_briefing = bulletize(role->notes, "hiring manager briefing");
  context.jd_text = role->jd_text;
  context.jd_requirements = bulletize(role->jd_text, "JD");
  // resume_source looks at the stored text to choose between resume and summary; analysis alone
  // could not tell, as it is an empty form when nothing is stored.
  context.resume_claims = bulletize(resume_source(*candidate, analysis), "resume");
  context.bank_questions = summarize_question_bank(session->question_bank_snapshot_json);
  context.focus_areas = focus_areas(sme, analysis);
  context.resume_gaps = resume_gaps(sme, analysis);
  context.claimed_experience = format_claimed(analysis.claimed_experience);
  context.suggestion_language = suggestion_language(*session, *candidate, *role);
  context.interviewer_type = session->interviewer_type;
  context.question_mode = session->question_mode;
  context.previous_sessions_summary = std::move(*previous);
  context.company_context = std::string(text::trim(role->company_context));
  context.role_profile = roles::cached_role_profile(*role);
  // Zero or a negative plan counts as unset, and the session type then supplies the length; a plan
  // of 25 is kept as it is.
  context.planned_minutes = session->planned_duration_minutes > 0
                                ? session->planned_duration_minutes
                                : text::target_duration_minutes(session->session_type);
  return context;
}

}  // namespace suggestions

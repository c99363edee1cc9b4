/*
 * Compares the text built for the next-question model with expected prompts, two of them whole
 * files and the rest short fragments. A session cache supplies what stays fixed for a round, and a
 * PromptTurn what changes with each request; build_prompt joins the two, and with_company_context
 * then inserts the company block. The two full prompts cover a richly filled round and a nearly
 * empty one. The smaller tests pin the rounding of minutes and the placing of the company block.
 */
#include "suggestions/next_question_prompt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace suggestions {
namespace {

// The expected prompts are kept as files, each ending in one line feed that
// the prompt itself does not have.
std::string expected_prompt(const std::string& name) {
  // The path starts from the source directory, so the tests do not depend on where they are run. A
  // file that cannot be opened gives an empty string, and the comparison then fails.
  std::ifstream file(std::string(QUOREL_SOURCE_DIR) + "/tests/suggestions/data/" + name);
  std::stringstream content;
  content << file.rdbuf();
  std::string text = content.str();
  // Removes one line feed at most, so further ones at the end of a file still count as part of the
  // prompt.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Passed in ready made as the turn's pacing note; build_prompt is not asked to work it out from
// the questions here.
const std::string kCodingNote =
    "You have spent several turns on 'coding'. Pivot to a different uncovered must-have or JD-linked claim.";

TEST(NextQuestionPrompt, HiringManagerWithCompanyContextAndPacingAlert) {
  SessionContextCache cache;
  cache.candidate_name = "Lina Haddad";
  cache.role_title = "Backend Engineer";
  cache.role_seniority = "Senior";
  cache.manager_briefing = "- Owns the payments API";
  cache.jd_text = "Go and PostgreSQL\nOn-call experience";
  cache.jd_requirements = "- Go and PostgreSQL\n- On-call experience";
  cache.resume_claims = "- Led a migration to Kafka";
  cache.bank_questions = {"How do you design idempotent APIs?", "Describe a production incident you led."};
  cache.focus_areas = "- distributed systems";
  cache.resume_gaps = "- no Kubernetes";
  cache.claimed_experience = "- Go (4 yrs): \"wrote the billing service\"";
  cache.suggestion_language = "en";
  cache.interviewer_type = "hiring_manager";
  cache.question_mode = "hiring_manager";
  cache.previous_sessions_summary = "Round 1 (technical): overall 4";
  cache.company_context = "Fintech, 40 people.";
  // The secondary skills and two of the interview stages are left empty on purpose beside filled
  // ones, so the expected file also shows how missing lists are written.
  cache.role_profile = {.role_category = "backend",
                        .seniority_level = "senior",
                        .primary_skills = {"Go"},
                        .secondary_skills = {},
                        .key_responsibilities = {"Run the payments API"},
                        .interview_focus_areas = {"API design", "Incident response"},
                        .suggested_interview_structure = {.screening = {"Go basics"}, .deep_dive = {}, .cultural = {}},
                        .question_complexity = "high",
                        .red_flags_to_probe = {"Vague ownership", "No testing"}};
  cache.planned_minutes = 45;

  // Elapsed and remaining minutes add up to the planned 45, but they are separate inputs: the
  // prompt takes both as given.
  const PromptTurn turn{.asked_list = "- How do you approach API design reviews?",
                        .suggested_list = "(none yet)",
                        .earlier_rounds_list = "- Tell me about yourself.",
                        .recent_conversation = "Interviewer: What broke last?\nCandidate: The ledger consumer.",
                        .elapsed_minutes = 12.34,
                        .remaining_minutes = 32.66,
                        .previous_sessions = "Round 1: strong Go skills.",
                        .phase = "core",
                        .pacing_note = kCodingNote};

  // The text given here has blanks around it and differs from the cached company context, so the
  // expected file shows which one is used and how it is trimmed.
  EXPECT_EQ(with_company_context(build_prompt(cache, turn), "  Values: ownership.  ", cache),
            expected_prompt("hiring_manager_prompt.txt"));
}

TEST(NextQuestionPrompt, AdminWithEmptyBankAndNoCompanyText) {
  // The bank questions, job text and company context are not set, and the lists carry the
  // placeholders used when nothing is known.
  SessionContextCache cache;
  cache.candidate_name = "Omar Said";
  cache.role_title = "Data Analyst";
  cache.role_seniority = "Mid";
  cache.manager_briefing = "- (hiring manager briefing unavailable)";
  cache.jd_requirements = "- (JD unavailable)";
  cache.resume_claims = "- (resume unavailable)";
  cache.focus_areas = "(none)";
  cache.resume_gaps = "(none)";
  cache.claimed_experience = "(none)";
  cache.suggestion_language = "ar";
  cache.interviewer_type = "admin";
  cache.question_mode = "admin";
  cache.previous_sessions_summary = "(no previous completed sessions)";
  cache.role_profile.role_category = "data";
  cache.role_profile.seniority_level = "mid";
  cache.role_profile.interview_focus_areas = {"SQL"};
  cache.role_profile.question_complexity = "medium";
  cache.planned_minutes = 30;

  const PromptTurn turn{.asked_list = "- Which SQL indexes did you add?",
                        .suggested_list = "- Why SQL?",
                        .earlier_rounds_list = "(none yet)",
                        .recent_conversation = "(no conversation yet)",
                        .elapsed_minutes = 0,
                        .remaining_minutes = 30,
                        .previous_sessions = "",
                        .phase = "greeting",
                        .pacing_note = ""};

  // With no text given and none set in the cache, no company block has a source.
  EXPECT_EQ(with_company_context(build_prompt(cache, turn), std::nullopt, cache), expected_prompt("admin_prompt.txt"));
}

// Minutes round half away from zero on the value as stored: 12.25 is a true
// tie, 0.15 is stored just below one.
TEST(NextQuestionPrompt, TimeBudgetRoundsMinutesOrdinarily) {
  // 12.25 must give 12.3 where rounding half to even would give 12.2. 0.15 must give 0.1, though
  // multiplying it by ten first yields exactly 1.5 and would lead to 0.2. Planned minutes are
  // shown whole, so 44.5 becomes 45 and 0.4 becomes 0.
  const struct {
    double planned;
    double elapsed;
    std::string expected;
  } cases[] = {
      {45, 12.34, "- Target session length: 45 minutes\n- Elapsed: 12.3 minutes"},
      {45, 12.25, "- Target session length: 45 minutes\n- Elapsed: 12.3 minutes"},
      {44.5, 0.15, "- Target session length: 45 minutes\n- Elapsed: 0.1 minutes"},
      {0.4, 59.96, "- Target session length: 0 minutes\n- Elapsed: 60.0 minutes"},
  };
  for (const auto& c : cases) {
    SessionContextCache cache;
    cache.planned_minutes = c.planned;
    PromptTurn turn;
    turn.elapsed_minutes = c.elapsed;
    // Looks for the two lines as one piece, so their order and the single line break between them
    // are checked too.
    EXPECT_NE(build_prompt(cache, turn).find(c.expected), std::string::npos) << c.elapsed;
  }
}

TEST(NextQuestionPrompt, CompanyBlockFallsBackToTheRoleTextAndAppendsWithoutAnAnchor) {
  const std::string block_tail =
      "\n\nUse this context to ground suggestions in company-specific values, culture fit signals, and previous "
      "interviewer observations. If previous rounds flagged concerns, probe them gently.\n";
  // The anchor is the sentence asking for one question. The block goes before its first occurrence
  // only, and at the end after a blank line when there is none. A blank given text falls back to
  // the role's; if that is empty too, the prompt stays unchanged.
  const struct {
    std::string prompt;
    std::optional<std::string> given;
    std::string role_text;
    std::string expected;
  } cases[] = {
      {"A\nSuggest ONE next question.\nSuggest ONE next question.", " \t", "Role text",
       "A\nCOMPANY CONTEXT & PREVIOUS ROUNDS:\nRole text" + block_tail +
           "Suggest ONE next question.\nSuggest ONE next question."},
      {"A", "Given", "Role text", "A\n\nCOMPANY CONTEXT & PREVIOUS ROUNDS:\nGiven" + block_tail},
      {"A", "   ", "", "A"},
      {"A", std::nullopt, "", "A"},
  };
  for (const auto& c : cases) {
    SessionContextCache cache;
    // Stands for the role's own text, which counts only when the caller gives nothing but blanks
    // or no text.
    cache.company_context = c.role_text;
    EXPECT_EQ(with_company_context(c.prompt, c.given, cache), c.expected) << c.prompt;
  }
}

}  // namespace
}  // namespace suggestions

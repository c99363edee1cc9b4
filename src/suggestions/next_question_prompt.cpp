/*
 * Assembles the text of the request for the next question. build_prompt lays out a fixed sequence
 * of lines, filling them from the cached round context and from the turn, which holds what changes
 * between calls. The small functions before it each turn one value, such as the mode, phase or
 * language, into its instruction. with_company_context runs afterwards on the finished text and
 * finds its place by searching for a phrase that build_prompt writes, so the two must be changed
 * together.
 */
#include "suggestions/next_question_prompt.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "suggestions/context_lists.h"
#include "suggestions/text_similarity.h"
#include "text/text.h"

namespace suggestions {
namespace {

// The views point at string literals, so they stay valid for the whole run. difficulty and
// follow_up are also pasted unescaped into the JSON sample at the end of the prompt, so a new text
// must not contain a double quote or a backslash.
struct InterviewerStyle {
  std::string_view description;
  std::string_view difficulty;
  std::string_view follow_up;
};

// Modes are compared exactly, including case. An unknown or empty mode is no error and gets the
// adaptive style at the end.
InterviewerStyle interviewer_style(std::string_view question_mode) {
  if (question_mode == "interviewer") {
    return {"Stay focused on the assigned topic in the interviewer briefing and assess it at the role profile's "
            "required complexity.",
            "Topic", "Probe the assigned topic"};
  }
  if (question_mode == "hiring_manager") {
    return {"Use deep professional assessment: hands-on capability, decisions, trade-offs, evidence, and "
            "seniority-appropriate ownership.",
            "Deep-Dive", "Probe deeper"};
  }
  if (question_mode == "recruiter") {
    return {"Use high-level screening depth: culture fit, basic competence, and resume-claim verification. Avoid "
            "unnecessary implementation detail.",
            "Screening", "Move to next topic unless a resume claim is unclear"};
  }
  return {"Adapt depth to the role profile and choose the most decision-useful uncovered competency.", "Adaptive",
          "Probe deeper or move topics based on evidence"};
}

// A phase that matches none of the three names is treated as the core assessment, so a new phase
// needs its own branch here to get its own instruction.
std::string_view phase_text(std::string_view phase) {
  if (phase == "greeting") {
    return "PHASE: GREETING / OPEN. Suggest a warm, brief opener (welcome, set expectations, confirm role). Do not "
           "dive into deep technical probes yet.";
  }
  if (phase == "about_candidate") {
    return "PHASE: ABOUT THE CANDIDATE. Suggest one question about background, motivation, career arc, or a "
           "high-level resume overview tied to this role. Keep it conversational.";
  }
  if (phase == "closing") {
    return "PHASE: CLOSING. Prefer wrap-up: candidate questions, logistics, or one short final clarifying probe. Do "
           "not open a large new technical topic.";
  }
  return "PHASE: CORE ASSESSMENT. Probe must-haves, JD-linked claims, gaps, and red flags. Prefer high-signal "
         "questions. If one topic has dominated recently, pivot to an uncovered must-have.";
}

// Only "ar" selects Arabic. The rule names the forbidden second language outright, and
// in_one_language in the caller checks the answer for the same mix.
std::string_view language_rule(std::string_view suggestion_language) {
  if (suggestion_language == "ar") {
    return "SUGGESTION LANGUAGE (HARD RULE): Write the JSON \"question\" field in Arabic ONLY. Do NOT include an "
           "English translation, parentheses translation, or any second language in the question text. Rationale "
           "may stay in Arabic.";
  }
  return "SUGGESTION LANGUAGE (HARD RULE): Write the JSON \"question\" field in English ONLY. Do NOT include an "
         "Arabic translation, parentheses translation, or any second language in the question text.";
}

// value rounded half away from zero to the given number of decimals (0 or
// 1). The product is exact in long double, so a value that is a true tie
// (12.25) rounds up and one just below it (0.15 as stored) does not.
std::string with_decimals(double value, int decimals) {
  const long double scale = decimals == 0 ? 1.0L : 10.0L;
  const long long scaled = std::llround(static_cast<long double>(value) * scale);
  const long long magnitude = scaled < 0 ? -scaled : scaled;
  // The sign is printed apart from the digits because integer division would lose it: -0.34 scales
  // to -3, and -3 / 10 is 0, yet the result must read "-0.3". A value that rounds to zero, such as
  // -0.04, prints "0.0" without a sign.
  std::string printed = scaled < 0 ? "-" : "";
  if (decimals == 0) return printed + std::to_string(magnitude);
  // The last digit of the scaled number is the decimal: 12.25 becomes 122.5, rounds to 123 and
  // prints as "12.3".
  return printed + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

// The target is shown in whole minutes and the other two with one decimal, so a plan of 45 reads
// "45" and 7.5 elapsed minutes read "7.5". The phase is given by name and then as its instruction.
std::string time_budget_block(double planned_minutes, const PromptTurn& turn) {
  std::string block = "TIME BUDGET:\n";
  block += "- Target session length: " + with_decimals(planned_minutes, 0) + " minutes\n";
  block += "- Elapsed: " + with_decimals(turn.elapsed_minutes, 1) + " minutes\n";
  block += "- Remaining: " + with_decimals(turn.remaining_minutes, 1) + " minutes\n";
  block += "- Current phase: " + turn.phase + "\n";
  block += std::string(phase_text(turn.phase)) + "\n";
  block += "If remaining time is under 5 minutes, keep questions short and high-signal.\n";
  block += "If remaining time is under 2 minutes, move to closing.\n";
  // Has no line feed at its end, since build_prompt puts one between its entries. The first branch
  // is made a std::string so that both branches have one type.
  block += turn.pacing_note.empty() ? std::string("Pacing: balanced.") : "PACING ALERT: " + turn.pacing_note;
  return block;
}

std::string pretty_role_profile(const ai::RoleProfile& profile) {
  // A profile that cannot be written as JSON must not stop the suggestion; the prompt then carries
  // an empty object, and the other lines still name the role category and level.
  try {
    return json::to_pretty_text(profile);
  } catch (const std::exception&) {
    return "{}";
  }
}

// The profile's focus areas that the asked questions have not yet named.
std::string uncovered_focus_areas(const ai::RoleProfile& profile, std::string_view asked_list) {
  // Both sides go through normalize_text, so the search below compares like with like.
  const std::string asked = normalize_text(asked_list);
  std::string uncovered;
  for (const std::string& area : profile.interview_focus_areas) {
    const std::string normalized = normalize_text(area);
    // An area counts as named when its whole normalised text occurs in the asked questions;
    // sharing one word of a longer name is not enough. The empty check matters because find
    // reports an empty string at position 0, which would drop an area whose name normalises to
    // nothing.
    if (!normalized.empty() && asked.find(normalized) != std::string::npos) continue;
    if (!uncovered.empty()) uncovered += ", ";
    uncovered += area;
  }
  return uncovered.empty() ? "(all named areas have been mentioned; identify the weakest evidence)" : uncovered;
}

std::string bank_lines(const std::vector<std::string>& questions) {
  // Handles the empty bank itself so that the prompt says what is absent, where format_string_list
  // would print a bare "(none)".
  return questions.empty() ? "(no bank questions available)" : format_string_list(questions);
}

}  // namespace

std::string build_prompt(const SessionContextCache& cache, const PromptTurn& turn) {
  const ai::RoleProfile& profile = cache.role_profile;
  const InterviewerStyle style = interviewer_style(cache.question_mode);
  const std::string difficulty(style.difficulty);
  const std::string follow_up(style.follow_up);

  // Each entry becomes one or more lines of the prompt, in this order. Neighbouring literals
  // without a comma between them are joined by the compiler, which long sentences here rely on; a
  // comma left out between two entries would run them together on one line.
  const std::vector<std::string> lines = {
      "You are interviewing for a " + profile.role_category + " role at " + profile.seniority_level + " level.",
      "Interviewer type: " + cache.question_mode + ". " + std::string(style.description),
      "ROLE PROFILE:",
      pretty_role_profile(profile),
      "ROLE FOCUS AREAS NOT YET COVERED: " + uncovered_focus_areas(profile, turn.asked_list),
      "CANDIDATE: " + cache.candidate_name + " | DISPLAY ROLE: " + cache.role_title + " | LEVEL: " +
          cache.role_seniority,
      "Suggestion language lock: " + cache.suggestion_language +
          ". Live conversation may be mixed Arabic/English \u2014 that is OK.",
      "Question mode: " + cache.question_mode + ". Difficulty label: " + difficulty +
          ". Follow-up style: " + follow_up + ".",
      std::string(language_rule(cache.suggestion_language)),
      time_budget_block(cache.planned_minutes, turn),
      "Match the role complexity (" + profile.question_complexity +
          ") and candidate evidence; do not infer role behavior from the title alone.",
      "Hiring manager briefing for assigned-topic interviews:",
      cache.manager_briefing,
      "Previous completed sessions (use their evidence and focus on unresolved gaps):",
      cache.previous_sessions_summary,
      "PREVIOUS SESSIONS SUMMARY:",
      turn.previous_sessions,
      "",
      "STRICT RULES:",
      "- NEVER ask about topics already thoroughly covered in previous sessions.",
      "- If previous sessions thoroughly probed a skill (e.g., \"React hooks\" in Round 1), do NOT ask about it again.",
      "- Build on previous sessions: \"In Round 1 you discussed X. For this deep-dive, walk me through the "
      "implementation details of X.\"",
      "- If this is Round 1, ignore previous sessions.",
      "Candidate resume focus areas:",
      cache.focus_areas,
      "CANDIDATE RESUME GAPS:",
      cache.resume_gaps,
      "ROLE RED FLAGS TO PROBE:",
      format_string_list(profile.red_flags_to_probe),
      "Claimed experience to probe for depth:",
      cache.claimed_experience,
      "You have already asked these questions (DO NOT REPEAT):",
      turn.asked_list,
      "You have already suggested these questions (DO NOT REPEAT):",
      turn.suggested_list,
      "STRICT CROSS-SESSION DEDUPLICATION:",
      "The following questions have ALREADY been asked to this candidate in PREVIOUS interview rounds. You must "
      "NEVER suggest anything similar \u2014 not the same wording, not a rephrased version, and not a softer version "
      "of the same topic.",
      "PREVIOUSLY ASKED QUESTIONS:",
      turn.earlier_rounds_list,
      "If a topic was covered in a previous round, do NOT ask about it again. You may reference prior evidence only "
      "to probe a materially different, unresolved issue.",
      "If this is NOT Round 1, build on previous rounds instead of repeating them. Example: \"In your last session "
      "you mentioned X. Let's go deeper \u2014 how would you handle Y?\"",
      "Job Description Requirements (verify these are covered):",
      cache.jd_requirements,
      "Candidate Resume Claims (probe these for depth):",
      cache.resume_claims,
      "Universal question bank (use as evidence, not as a script):",
      bank_lines(cache.bank_questions),
      "RECENT CONVERSATION:",
      turn.recent_conversation,
      "Suggest ONE next question that fits the current phase, covers an uncovered focus area, probes a resume gap / "
      "JD must-have, investigates a role-profile red flag, or follows up on weak evidence. Reference specific "
      "experience when possible and stay appropriate to the interviewer type.",
      "Also return pacing_note: a short interviewer-facing tip when time/topic pacing needs attention; otherwise "
      "empty string.",
      "Return ONLY this JSON:",
      "{\"question\":\"text\",\"rationale\":\"why this question now\",\"category\":\"screening|deep_dive|behavioral|"
      "gap_probe|red_flag\",\"focus_area\":\"role competency\",\"expected_answer_traits\":[\"trait1\",\"trait2\"],"
      "\"current_topic\":\"Testing: competency\",\"difficulty\":\"" +
          difficulty + "\",\"follow_up_style\":\"" + follow_up + "\",\"pacing_note\":\"\"}",
  };

  std::string prompt;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    // The position decides on the separator, not the text, so an empty entry still gives a blank
    // line: "a", "" and "b" become "a", a blank line and "b". No line feed follows the last entry.
    if (at > 0) prompt += '\n';
    prompt += lines[at];
  }
  return prompt;
}

std::string with_company_context(std::string prompt, const std::optional<std::string>& company_context,
                                 const SessionContextCache& cache) {
  // An absent and a blank company_context both end up as an empty view, so a single test below
  // covers the two. The views refer to the parameters, which outlive them.
  const std::string_view given = company_context ? text::trim(*company_context) : std::string_view{};
  const std::string_view company = given.empty() ? std::string_view(cache.company_context) : given;
  // With neither source filled the prompt is returned unchanged, without a heading that has
  // nothing beneath it.
  if (company.empty()) return prompt;

  const std::string block = "COMPANY CONTEXT & PREVIOUS ROUNDS:\n" + std::string(company) +
                            "\n\nUse this context to ground suggestions in company-specific values, culture fit "
                            "signals, and previous interviewer observations. If previous rounds flagged concerns, "
                            "probe them gently.\n";
  // Must match the wording in build_prompt exactly. If that sentence is reworded there, the search
  // fails and the block lands after the JSON sample instead of before the request.
  const std::size_t anchor = prompt.find("Suggest ONE next question");
  if (anchor == std::string::npos) return prompt + "\n\n" + block;
  // The block ends in a line feed, so the request that follows it still starts on a line of its
  // own.
  prompt.insert(anchor, block);
  return prompt;
}

}  // namespace suggestions

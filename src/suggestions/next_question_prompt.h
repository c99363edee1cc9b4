// The user prompt of a next-question request: a fixed template filled from
// the round's cached context and the values of this turn, then the company
// block. Pure functions; they never fail.
#pragma once

#include <optional>
#include <string>

#include "suggestions/session_context.h"

namespace suggestions {

// What one request knows beyond the round's cached context. The three lists
// are dash lists of log entries made by format_list.
struct PromptTurn {
  std::string asked_list;          // this round's "asked" entries
  std::string suggested_list;      // this round's "suggested" entries
  std::string earlier_rounds_list; // the earlier rounds' entries
  std::string recent_conversation;
  double elapsed_minutes = 0;
  double remaining_minutes = 0;
  std::string previous_sessions;  // the earlier-rounds digest
  std::string phase;              // "greeting", "about_candidate", "core" or "closing"
  std::string pacing_note;        // empty when pacing is balanced
};

// The filled 53-line template, lines joined by line feeds, no final one.
// The interviewer type, difficulty and follow-up style follow the cache's
// question_mode; the language rule its suggestion_language; the phase text
// the turn's phase (anything unknown reads as "core").
std::string build_prompt(const SessionContextCache& cache, const PromptTurn& turn);

// prompt with the company block inserted right before its first "Suggest ONE
// next question" (appended after a blank line when there is none). The
// company text is company_context trimmed when that is not blank, else the
// cache's company_context; an empty company text leaves prompt unchanged.
std::string with_company_context(std::string prompt, const std::optional<std::string>& company_context,
                                 const SessionContextCache& cache);

}  // namespace suggestions

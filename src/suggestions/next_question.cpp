/*
 * Turns one call for a suggestion into at most three AI requests and at most one new log entry.
 * The public function checks the caller, loads the cached context and reads both logs, then
 * derives the blocked texts, the pacing note and the prompt from that one reading.
 * unrepeated_answer filters out repeats, in_one_language may swap the wording, and only what comes
 * out of both is recorded. Failures travel up as error results, while an empty optional means that
 * no fresh question was found and leads to the wrap-up.
 */
#include "suggestions/next_question.h"

#include <iostream>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/chat_client.h"
#include "sessions/questions_asked.h"
#include "sessions/round_owner.h"
#include "suggestions/context_lists.h"
#include "suggestions/next_question_prompt.h"
#include "suggestions/previous_round_questions.h"
#include "suggestions/question_checks.h"
#include "suggestions/suggestion_recording.h"
#include "suggestions/suggestion_reply.h"
#include "suggestions/text_similarity.h"
#include "suggestions/time_budget.h"
#include "suggestions/wrap_up.h"
#include "text/log_line.h"
#include "text/session_id.h"
#include "text/text.h"

namespace suggestions {
namespace {

using sessions::QuestionAskedEntry;

// Sent with the first request and the retries alike; a retry differs only in its system message
// and in the text added to the prompt.
constexpr double kTemperature = 0.35;

// A suggestion at least this similar to a blocked question repeats it.
constexpr float kRepeated = 0.7f;

constexpr std::string_view kFirstSystemMessage = "You are an expert technical interviewer. Return only valid JSON.";
constexpr std::string_view kRepeatSystemMessage =
    "You are an expert technical interviewer. Return only valid JSON. Never repeat blocked questions.";

// This round's log and the questions of the candidate's earlier rounds.
struct RoundLogs {
  std::vector<QuestionAskedEntry> current;
  std::vector<QuestionAskedEntry> earlier;
};

// The callback does no work, so the call yields just the outcome of the ownership check. A refusal
// arrives as an error like any other.
Result<void> require_round_owner(db::DbState& db, std::int64_t session_id) {
  return sessions::as_round_owner<void>(db, session_id, "score_candidate",
                                        [](db::Connection&, const team::UserProfile&) -> Result<void> { return {}; });
}

Result<RoundLogs> read_round_logs(db::DbState& db, std::int64_t session_id) {
  // Held until the function returns, so both loads run on the same connection under one hold. If
  // either load fails, the other's entries are dropped and the error is returned.
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  Result<std::vector<QuestionAskedEntry>> current = sessions::load_questions_asked(**locked, session_id);
  if (!current) return error(current.error());
  Result<std::vector<QuestionAskedEntry>> earlier = load_previous_session_questions(**locked, session_id);
  if (!earlier) return error(earlier.error());
  return RoundLogs{std::move(*current), std::move(*earlier)};
}

// The blocked texts of this round, then of the earlier rounds, each wording
// once: the first of the texts that normalise alike stays.
std::vector<std::string> blocked_questions(const RoundLogs& logs) {
  std::vector<std::string> joined = blocked_texts(logs.current);
  std::vector<std::string> earlier = blocked_texts(logs.earlier);
  joined.insert(joined.end(), std::make_move_iterator(earlier.begin()), std::make_move_iterator(earlier.end()));

  std::vector<std::string> unique;
  std::unordered_set<std::string> seen;
  for (std::string& text : joined) {
    // The normalised text serves only as the key; the original wording is what gets kept. insert
    // reports false for a key it already holds, so a later text with the same key is left behind.
    // The current round comes first in joined, so its wording wins over an earlier round's.
    if (seen.insert(normalize_text(text)).second) unique.push_back(std::move(text));
  }
  return unique;
}

bool repeats_blocked(std::string_view question, const std::vector<std::string>& blocked) {
  for (const std::string& text : blocked) {
    // The limit is inclusive: a ratio of 0.70 counts as a repeat and 0.69 does not. The first hit
    // ends the search, and an empty blocked list lets every question through.
    if (similarity_ratio(question, text) >= kRepeated) return true;
  }
  return false;
}

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) {
    if (!joined.empty()) joined += '\n';
    joined += line;
  }
  return joined;
}

std::string_view language_name(std::string_view suggestion_language) {
  // Any value other than "ar" means English, the same split that language_rule makes in the
  // prompt, so a retry asks for the language the prompt already demands.
  return suggestion_language == "ar" ? "Arabic" : "English";
}

// One request under system_message, its answer read as a suggestion.
Result<SuggestionResult> ask(std::string_view system_message, const std::string& prompt, const std::stop_token& stop) {
  const nlohmann::json messages = nlohmann::json::array(
      {{{"role", "system"}, {"content", system_message}}, {{"role", "user"}, {"content", prompt}}});
  // A failed request and an unreadable reply both come back as an error here. unrepeated_answer
  // passes such an error on, while in_one_language falls back to the answer it already has.
  Result<std::string> reply = ai::call_proxy_chat_content(messages, kTemperature, stop);
  if (!reply) return error(reply.error());
  return parse_suggestion_json(*reply);
}

// The first answer, or the answer to the one retry when the first repeats a
// blocked question; nothing when the retry repeats one too.
Result<std::optional<SuggestionResult>> unrepeated_answer(const std::string& prompt,
                                                          const std::vector<std::string>& blocked,
                                                          const std::stop_token& stop) {
  Result<SuggestionResult> first = ask(kFirstSystemMessage, prompt, stop);
  if (!first) return error(first.error());
  // Three outcomes leave this function: an error, a question that passed the check, or an empty
  // optional. The caller must test for the error first and then for the empty optional before it
  // reads the suggestion.
  if (!repeats_blocked(first->question, blocked)) return std::optional<SuggestionResult>(std::move(*first));

  std::cout << "SUGGEST: Dedup rejected similar question, retrying once\u2026" << std::endl;
  // Reached only after a match, so blocked holds at least one text. The whole prompt is sent again
  // with the list at its end, because each request carries just a system and a user message and no
  // earlier turns.
  const std::string retry_prompt =
      prompt + "\n\nIMPORTANT: Do NOT suggest anything similar to these blocked questions:\n" + joined_lines(blocked);
  Result<SuggestionResult> retry = ask(kRepeatSystemMessage, retry_prompt, stop);
  if (!retry) return error(retry.error());
  if (repeats_blocked(retry->question, blocked)) return std::optional<SuggestionResult>();
  return std::optional<SuggestionResult>(std::move(*retry));
}

// answer, or its rewrite in the round's language when it mixes Arabic and
// Latin script and the one retry succeeds. The rewrite is not checked again.
SuggestionResult in_one_language(SuggestionResult answer, const std::string& prompt,
                                 std::string_view suggestion_language, const std::stop_token& stop) {
  // Returning here keeps the common case at a single request. With a repeat retry before it, the
  // language retry is the third and last one.
  if (!looks_bilingual_question(answer.question)) return answer;
  std::cout << "SUGGEST: Bilingual question rejected, retrying once for single language\u2026" << std::endl;
  const std::string language(language_name(suggestion_language));
  const std::string system_message = "You are an expert technical interviewer. Return only valid JSON. The question "
                                     "field must be " + language + " only.";
  const std::string retry_prompt = prompt +
                                   "\n\nCRITICAL: Your previous question mixed languages. Rewrite the \"question\" "
                                   "field in " + language + " ONLY. No parentheses translation. No second language.";
  Result<SuggestionResult> retry = ask(system_message, retry_prompt, stop);
  return retry ? std::move(*retry) : std::move(answer);
}

std::string suggested_line(const SuggestionResult& suggestion) {
  return text::log_line("GROQ: Suggested [" + suggestion.category + "] " + suggestion.question +
                        " \u2014 topic: " + suggestion.current_topic + " \u2014 phase: " + suggestion.phase);
}

}  // namespace

Result<SuggestionResult> suggest_next_question(db::DbState& db, SessionCache& cache, const std::string& session_id,
                                               const std::string& recent_transcript,
                                               const std::string& previous_sessions_summary,
                                               const std::optional<std::string>& company_context,
                                               std::optional<double> elapsed_minutes, const std::stop_token& stop) {
  const Result<std::int64_t> id = text::parse_session_id(session_id);
  if (!id) return error(id.error());
  // Checked before the context is loaded or built, so a caller who is refused causes none of that
  // work and reads none of the round's data.
  if (Result<void> owner = require_round_owner(db, *id); !owner) return error(owner.error());
  Result<SessionContextCache> context = load_or_build_cache(db, cache, *id);
  if (!context) return error(context.error());
  // Worked out once and used for both the prompt and the returned timing fields, so the model and
  // the interviewer are given the same figures.
  const TimeBudget budget = time_budget(context->planned_minutes, elapsed_minutes);

  Result<RoundLogs> logs = read_round_logs(db, *id);
  if (!logs) return error(logs.error());
  const std::vector<QuestionAskedEntry> asked = entries_by_status(logs->current, "asked");
  const std::vector<QuestionAskedEntry> suggested = entries_by_status(logs->current, "suggested");
  const std::vector<QuestionAskedEntry> ignored = entries_by_status(logs->current, "ignored");
  const std::vector<std::string> blocked = blocked_questions(*logs);
  // Empty when no pacing advice applies; the prompt then says "Pacing: balanced." instead of
  // raising an alert.
  const std::string pacing_note = dominant_topic_pacing(logs->current).value_or("");

  const auto with_timing = [&](SuggestionResult suggestion, std::string_view phase) {
    return apply_timing_fields(std::move(suggestion), phase, pacing_note, budget.elapsed_minutes,
                               budget.remaining_minutes, budget.target_minutes);
  };
  // Passes "closing" whatever phase the budget gives, so a wrap-up reply made early in the round
  // is still marked as the end. It captures logs and context by reference and must run while both
  // are alive.
  const auto wrap_up = [&] {
    return with_timing(wrap_up_message(weakest_area_hint(logs->current, context->bank_questions)), "closing");
  };
  // Decided before the prompt is built, so a used-up bank costs no AI request. The counts passed
  // are those of the bank, the asked and the ignored questions; entries that are merely suggested
  // are not among them.
  if (bank_used_up(context->bank_questions.size(), asked.size(), ignored.size())) return wrap_up();

  const std::string_view recent = text::trim(recent_transcript);
  const std::string_view previous = text::trim(previous_sessions_summary);
  const PromptTurn turn{.asked_list = format_list(asked),
                        .suggested_list = format_list(suggested),
                        .earlier_rounds_list = format_list(logs->earlier),
                        .recent_conversation = recent.empty() ? "(no recent transcript)" : std::string(recent),
                        .elapsed_minutes = budget.elapsed_minutes,
                        .remaining_minutes = budget.remaining_minutes,
                        .previous_sessions =
                            previous.empty() ? context->previous_sessions_summary : std::string(previous),
                        .phase = budget.phase,
                        .pacing_note = pacing_note};
  // Both retries extend this same text, so the company context and the time budget are in every
  // request of the call.
  const std::string prompt = with_company_context(build_prompt(*context, turn), company_context, *context);

  std::cout << "GROQ: suggest_next_question (improved prompt)" << std::endl;
  Result<std::optional<SuggestionResult>> answer = unrepeated_answer(prompt, blocked, stop);
  if (!answer) return error(answer.error());
  if (!*answer) return wrap_up();
  SuggestionResult accepted = in_one_language(std::move(**answer), prompt, context->suggestion_language, stop);

  // Recording comes before the timing fields are added because the next statement moves accepted
  // away. If it fails, the caller gets the error and not the question, so a model suggestion is
  // never handed out without its log entry, which later calls need to block it.
  if (Result<void> recorded = record_suggestion(db, *id, accepted); !recorded) return error(recorded.error());
  SuggestionResult result = with_timing(std::move(accepted), budget.phase);
  std::cout << suggested_line(result) << std::endl;
  return result;
}

}  // namespace suggestions

/*
 * Turns the model's reply into a SuggestionResult. parse_suggestion_json finds the JSON in the
 * reply, then reads it member by member through helpers that tolerate a wrong shape. Only a reply
 * without JSON or without a question fails; other gaps are filled with defaults.
 */
#include "suggestions/suggestion_reply.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ai/json_request.h"
#include "json/json.h"
#include "text/text.h"

namespace suggestions {
namespace {

// The member's text when value is an object holding text under key.
std::optional<std::string_view> text_member(const nlohmann::json& value, const char* key) {
  // The check comes first so that a reply whose JSON is an array or a bare string ends as a
  // missing question. The view returned points into value, which must outlive it.
  if (!value.is_object()) return std::nullopt;
  const auto member = value.find(key);
  if (member == value.end() || !member->is_string()) return std::nullopt;
  return member->get_ref<const std::string&>();
}

// The fallback stands in only for a member that is absent or not text. One that is present but
// blank gives an empty string, so "category": " " does not become "gap_probe".
std::string trimmed_or(const nlohmann::json& value, const char* key, std::string_view fallback) {
  const std::optional<std::string_view> member = text_member(value, key);
  return std::string(member ? text::trim(*member) : fallback);
}

std::vector<std::string> text_items(const nlohmann::json& value, const char* key) {
  std::vector<std::string> items;
  if (!value.is_object()) return items;
  const auto member = value.find(key);
  if (member == value.end() || !member->is_array()) return items;
  for (const nlohmann::json& item : *member) {
    // Items that are not text are skipped without failing the reply: ["clear", 3, "brief"] gives
    // two traits.
    if (item.is_string()) items.push_back(item.get<std::string>());
  }
  return items;
}

}  // namespace

Result<SuggestionResult> parse_suggestion_json(std::string_view reply) {
  Result<nlohmann::json> value = ai::extract_json_payload(reply);
  if (!value) {
    // When no payload can be extracted, the whole reply is parsed as it stands, and the error
    // reported is the one from this second attempt.
    Result<nlohmann::json> whole = json::parse(reply);
    if (!whole) return error("Invalid suggestion JSON: " + whole.error());
    value = std::move(whole);
  }

  SuggestionResult suggestion;
  suggestion.question = trimmed_or(*value, "question", "");
  if (suggestion.question.empty()) return error("Suggestion JSON missing question");
  suggestion.rationale = trimmed_or(*value, "rationale", "");
  suggestion.category = trimmed_or(*value, "category", "gap_probe");
  suggestion.current_topic = trimmed_or(*value, "current_topic", "Discussing: follow-up");
  suggestion.difficulty = trimmed_or(*value, "difficulty", "Role-matched");
  suggestion.follow_up_style = trimmed_or(*value, "follow_up_style", "Probe based on evidence");
  // The test is for presence, not content: a blank focus_area stays empty. Only an absent one
  // borrows the model's current_topic, read again from the JSON so that the default "Discussing:
  // follow-up" never ends up here.
  if (text_member(*value, "focus_area")) {
    suggestion.focus_area = trimmed_or(*value, "focus_area", "");
  } else {
    suggestion.focus_area = trimmed_or(*value, "current_topic", "Uncovered competency");
  }
  suggestion.expected_answer_traits = text_items(*value, "expected_answer_traits");
  suggestion.pacing_note = trimmed_or(*value, "pacing_note", "");
  return suggestion;
}

}  // namespace suggestions

/*
 * Turns a model's loosely shaped JSON into InterviewQuestion records and writes such records back
 * as JSON text. parse_questions_json finds the array with item_array and passes each element to
 * read_item, which tries several key names for many fields and has a fallback for everything but
 * the English text. One unusable item fails the whole bank instead of being skipped. In the pick
 * functions the order of the keys is the order of preference, and a value of an unusable kind
 * sends the search on to the next key.
 */
#include "ai/question_bank.h"

#include <cstddef>
#include <exception>
#include <utility>

#include "json/json.h"
#include "text/text.h"

namespace ai {
namespace {

constexpr std::string_view kDefaultCategory = "general";
constexpr std::string_view kDefaultRubricEn = "1-5 scoring rubric";

// Null stands for both a missing key and a value that is no object; a key holding JSON null still
// gives a pointer. The pointer leads into object, so it must not outlive it.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// A blank string counts as no value, so that it never hides a usable one
// under a later key.
std::optional<std::string> trimmed_text(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string_view trimmed = text::trim(value.get_ref<const std::string&>());
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::optional<std::string> rubric_of(const nlohmann::json& item, const std::array<std::string_view, 3>& keys,
                                     std::string_view language) {
  // A rubric under one of the flat keys wins; the nested "rubric" object is read only when none of
  // them gives a usable value.
  if (auto rubric = pick_rubric(item, keys)) return rubric;
  return pick_nested_rubric(item, language);
}

// Models put stray numbers and nulls among the probes; only the texts are
// kept, exactly as written.
std::vector<std::string> probes_of(const nlohmann::json& item) {
  std::vector<std::string> probes;
  const nlohmann::json* value = member(item, "follow_up_probes");
  if (value == nullptr || !value->is_array()) return probes;
  for (const nlohmann::json& probe : *value) {
    if (probe.is_string()) probes.push_back(probe.get<std::string>());
  }
  return probes;
}

// Ids count from 1 although positions in the error texts count from 0. Built
// by appending: g++ 12 at -O3 reports a false -Wrestrict on `"q" + number`.
std::string default_question_id(std::size_t position) {
  std::string id = "q";
  id += std::to_string(position + 1);
  return id;
}

Result<InterviewQuestion> read_item(const nlohmann::json& item, std::size_t position) {
  if (!item.is_object()) return error("Question " + std::to_string(position) + " is not an object");

  InterviewQuestion question;
  question.category = pick_str(item, {"category", "type", "skill"}).value_or(std::string(kDefaultCategory));
  // The most specific names come first, the ambiguous "text" and "question" last. An item such as
  // {"text_en": " ", "question": "Why?"} still yields "Why?", since the blank value is passed
  // over.
  std::optional<std::string> text_en =
      pick_str(item, {"text_en", "english", "en", "question_en", "question_english", "text", "question"});
  if (!text_en) return error("Question " + std::to_string(position) + " missing English text");
  question.text_en = std::move(*text_en);
  question.text_ar = pick_str(item, {"text_ar", "arabic", "ar", "question_ar", "question_arabic"}).value_or("");
  question.rubric_en = rubric_of(item, {"rubric_en", "scoring_rubric_en", "rubric_english"}, "en")
                           .value_or(std::string(kDefaultRubricEn));
  question.rubric_ar = rubric_of(item, {"rubric_ar", "scoring_rubric_ar", "rubric_arabic"}, "ar").value_or("");
  // An id written as a number is kept as text, 7 as "7". Without a usable id, the item at position
  // 0 becomes "q1".
  question.id = pick_str(item, {"id"}).value_or(default_question_id(position));
  question.focus_area = pick_str(item, {"focus_area"}).value_or("");
  question.expected_depth = pick_str(item, {"expected_depth"}).value_or("");
  question.follow_up_probes = probes_of(item);
  question.resume_connection = pick_str(item, {"resume_connection"}).value_or("");
  return question;
}

// The first present key decides, even when its value is no array: a model
// that wrote `questions` meant that one, and a fallback to `data` would read
// something else.
Result<const nlohmann::json*> item_array(const nlohmann::json& document) {
  if (document.is_array()) return &document;
  if (!document.is_object()) {
    return error("Expected JSON array or object with questions, got " + json::to_text(document));
  }
  for (const std::string_view key : {"questions", "question_bank", "data"}) {
    const nlohmann::json* value = member(document, key);
    if (value == nullptr) continue;
    if (value->is_array()) return value;
    // Leaves the loop for the error below. With {"questions": null, "data": [...]} the null counts
    // as present, so "data" is not looked at.
    break;
  }
  return error("JSON object missing questions array");
}

}  // namespace

Result<std::string> questions_to_json(const std::vector<InterviewQuestion>& questions) {
  // The writer has no failure of its own; only running out of memory gets here.
  try {
    return json::to_text(questions);
  } catch (const std::exception& failure) {
    return error("Failed to serialize questions: " + std::string(failure.what()));
  }
}

Result<std::vector<InterviewQuestion>> parse_questions_json(std::string_view text) {
  const Result<nlohmann::json> document = json::parse(text);
  if (!document) return error("Invalid question bank JSON: " + document.error());
  // The pointer leads into document or is document itself, which is why the parsed value is held
  // in a local that lasts through the loop.
  const Result<const nlohmann::json*> items = item_array(*document);
  if (!items) return error(items.error());

  std::vector<InterviewQuestion> questions;
  questions.reserve((*items)->size());
  for (std::size_t position = 0; position < (*items)->size(); ++position) {
    Result<InterviewQuestion> question = read_item((**items)[position], position);
    if (!question) return error(question.error());
    questions.push_back(std::move(*question));
  }
  // A bad item has already returned its own error, so this is reached with nothing collected only
  // when the array itself was empty.
  if (questions.empty()) return error("No questions found in model response");
  return questions;
}

std::optional<std::string> pick_str(const nlohmann::json& object, std::initializer_list<std::string_view> keys) {
  for (const std::string_view key : keys) {
    const nlohmann::json* value = member(object, key);
    if (value == nullptr) continue;
    // Numbers are taken before trimmed_text, which accepts nothing but strings. Booleans, nulls,
    // arrays and objects fall through to the next key.
    if (value->is_number()) return json::to_text(*value);
    if (auto picked = trimmed_text(*value)) return picked;
  }
  return std::nullopt;
}

std::optional<std::string> pick_rubric(const nlohmann::json& object, const std::array<std::string_view, 3>& keys) {
  for (const std::string_view key : keys) {
    const nlohmann::json* value = member(object, key);
    if (value == nullptr) continue;
    // Structured rubrics are kept whole as indented JSON text, and even an empty array or object
    // ends the search here. Unlike in pick_str, a bare number is not accepted and the next key is
    // tried.
    if (value->is_array() || value->is_object()) return json::to_pretty_text(*value);
    if (auto picked = trimmed_text(*value)) return picked;
  }
  return std::nullopt;
}

std::optional<std::string> pick_nested_rubric(const nlohmann::json& object, std::string_view language) {
  const nlohmann::json* rubric = member(object, "rubric");
  // A "rubric" that is plain text does not say which language it is in and is not used; read_item
  // then falls back to its default.
  if (rubric == nullptr || !rubric->is_object()) return std::nullopt;
  const std::string code(language);
  const std::string prefixed = "text_" + code;
  const std::string suffixed = code + "_text";
  // For "en" the keys tried are "en", "text_en" and "en_text", in that order. The array holds only
  // views, so the three strings are named locals that live until pick_rubric has returned.
  return pick_rubric(*rubric, {code, prefixed, suffixed});
}

}  // namespace ai

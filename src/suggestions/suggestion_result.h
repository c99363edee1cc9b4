// SuggestionResult: the one next question handed to the interviewer, with
// what the model said about it and where the round stands in its time. It is
// the reply of suggest_next_question, written with its keys in declaration
// order (exhausted between current_topic and difficulty).
#pragma once

#include <string>
#include <vector>

#include "json/record.h"

namespace suggestions {

struct SuggestionResult {
  std::string question;  // never empty
  std::string rationale;
  std::string category;
  std::string current_topic;
  bool exhausted = false;  // true only for the wrap-up answer
  std::string difficulty;
  std::string follow_up_style;
  std::string focus_area;
  std::vector<std::string> expected_answer_traits;
  std::string phase;  // "greeting", "about_candidate", "core" or "closing"
  double minutes_elapsed = 0;
  double minutes_remaining = 0;
  double target_duration_minutes = 0;
  std::string pacing_note;
};

}  // namespace suggestions

template <>
struct json::Record<suggestions::SuggestionResult> {
  using S = suggestions::SuggestionResult;
  static constexpr std::string_view name = "SuggestionResult";
  static constexpr auto fields = std::make_tuple(
      json::required("question", &S::question), json::required("rationale", &S::rationale),
      json::required("category", &S::category), json::required("current_topic", &S::current_topic),
      json::required("exhausted", &S::exhausted), json::required("difficulty", &S::difficulty),
      json::required("follow_up_style", &S::follow_up_style), json::required("focus_area", &S::focus_area),
      json::required("expected_answer_traits", &S::expected_answer_traits), json::required("phase", &S::phase),
      json::required("minutes_elapsed", &S::minutes_elapsed),
      json::required("minutes_remaining", &S::minutes_remaining),
      json::required("target_duration_minutes", &S::target_duration_minutes),
      json::required("pacing_note", &S::pacing_note));
};

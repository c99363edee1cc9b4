// The messages that ask the AI service for a round's final report and for
// the scores of an interview that stopped early. Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace reports {

inline constexpr std::string_view kInterviewReportInstruction =
    "You are a senior hiring panelist. Return only valid JSON and use evidence from the transcript.";
inline constexpr std::string_view kPartialReportInstruction =
    "You score partial interviews. Return only valid JSON with integer scores 1-5.";

// What both prompts say about the round. The job description and the
// interviewer type are the round's as stored; the question lists are dash
// lists of the log's entries ("(none yet)" for none).
struct ReportPromptInputs {
  std::string role_title;
  std::string interviewer_type;
  std::string jd_text;
  std::string questions_asked;
  std::string custom_questions;
  std::string transcript;
};

// The final report's 25-line request; scores is the interviewer's scores as
// a compact JSON array.
std::string interview_report_prompt(const ReportPromptInputs& inputs, std::string_view scores);

// The partial report's 12-line request; the job description comes last.
std::string partial_report_prompt(const ReportPromptInputs& inputs);

}  // namespace reports

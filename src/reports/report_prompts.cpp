/*
 * Assembles the two user messages by appending labelled sections in a fixed order and ending with
 * a sample of the JSON wanted back. The samples form a contract with the readers in
 * report_reply.cpp: a key renamed here but not there would make the reader fall back to its
 * default without an error.
 */
#include "reports/report_prompts.h"

namespace reports {

std::string interview_report_prompt(const ReportPromptInputs& inputs, std::string_view scores) {
  std::string prompt = "Based on this interview transcript and interviewer scores, generate a final hiring report.\n";
  prompt += "Role: " + inputs.role_title + "\n";
  prompt += "Interviewer type: " + inputs.interviewer_type +
            ". Weight the report for this responsibility while staying evidence-based.\n";
  prompt += "Job Description:\n" + inputs.jd_text + "\n";
  prompt += "Questions asked:\n" + inputs.questions_asked + "\n";
  prompt += "Custom questions:\n" + inputs.custom_questions + "\n";
  prompt += "Interviewer scores (question order, 1-5): ";
  // Appended on its own because C++20 has no + between a string and a string_view. Scores of 4, 3
  // and 5 end the line as [4,3,5].
  prompt += scores;
  // The leading line feed ends the scores line, which was left open above.
  prompt += "\nInterview transcript:\n" + inputs.transcript + "\n";
  // The adjacent literals join into one string, and the raw pieces of the JSON sample contain no
  // line feeds, so the sample is a single line. Its four decision words are all spellings that
  // normalized_decision recognises.
  prompt +=
      "\n"
      "Generate:\n"
      "- Overall score 1-5\n"
      "- Technical: score + brief note\n"
      "- Communication: score + brief note\n"
      "- Culture Fit: score + brief note\n"
      "- Key strengths (2 bullets)\n"
      "- Key weaknesses (2 bullets)\n"
      "- Resume vs Reality gaps (2 bullets)\n"
      "- Hire/No-Hire recommendation with 1-sentence rationale\n"
      "- Key transcript moments (up to 4 concise bullets)\n"
      "Return ONLY JSON:\n"
      R"({"overall_score": 1, "technical": {"score": 1, "note": "..."}, )"
      R"("communication": {"score": 1, "note": "..."}, "culture_fit": {"score": 1, "note": "..."}, )"
      R"("key_strengths": ["...", "..."], "key_weaknesses": ["...", "..."], )"
      R"("resume_vs_reality_gaps": ["...", "..."], "decision": "Strong Yes|Yes|No|Strong No", "rationale": "...", )"
      R"("key_moments": ["...", "..."]})";
  return prompt;
}

// The sample is flat, unlike the final report's: read_partial_report takes each score from the top
// level, and a nested category object would count as 3.
std::string partial_report_prompt(const ReportPromptInputs& inputs) {
  std::string prompt = "Based on this partial interview for role " + inputs.role_title +
                       ", score the candidate 1-5 on: Technical Skills, Communication, Culture Fit. Give brief "
                       "rationale.\n";
  prompt += "Interviewer type: " + inputs.interviewer_type + ". Tailor emphasis to this responsibility.\n";
  prompt += "Questions asked:\n" + inputs.questions_asked + "\n";
  prompt += "Custom questions:\n" + inputs.custom_questions + "\n";
  prompt += "Transcript:\n" + inputs.transcript + "\n";
  prompt += "Job Description:\n" + inputs.jd_text + "\n";
  prompt += "Return ONLY JSON:\n";
  prompt += R"({"technical_skills":1,"communication":1,"culture_fit":1,"summary":"one sentence"})";
  return prompt;
}

}  // namespace reports

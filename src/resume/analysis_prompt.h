// The request of the expert resume analysis: a fixed system text and a user
// prompt with four slots, the role's title, the interviewer type, the job
// description and the whole resume text.
#pragma once

#include <string>
#include <string_view>

namespace resume {

extern const std::string_view kResumeAnalysisSystemText;

// The prompt with the four values put in unchanged (nothing trimmed, escaped
// or shortened). A value holding "{}" is not filled again.
std::string resume_analysis_prompt(std::string_view role_title, std::string_view interviewer_type,
                                   std::string_view jd_text, std::string_view resume_text);

}  // namespace resume

// Transcript lines as the overlay writes them: "[speaker][TAG] text", the
// speaker "interviewer" or "candidate", the TAG "AR" (the text holds a character
// of the Arabic block, U+0600 to U+06FF), "AR/EN" or "EN". The core reads the spoken text back
// out of a line, and writes lines itself for transcripts that were heard but
// that no page stored, choosing the speaker as the overlay does when the
// interviewer has not chosen one, from the line before.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sessions {

// The text of a line in that form; a line in no such form is all text.
std::string spoken_text(std::string_view line);

// The lines for transcripts heard, in order, to follow the lines `before`.
std::vector<std::string> heard_lines(const std::vector<std::string>& before, const std::vector<std::string>& heard);

}  // namespace sessions

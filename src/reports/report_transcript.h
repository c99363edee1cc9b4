// The transcript an interview report is written from, and saving it on the
// round before the AI service is asked, so that what was said is kept even
// when the report then fails.
//
// The page sends the transcript as one text; the round stores it as an array
// of lines (sessions::stored_transcript). A blank text never wipes a stored
// transcript: the report is then written from the stored lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.h"

namespace reports {

// What stands in for a transcript when nothing at all was captured.
inline constexpr std::string_view kNoTranscriptCaptured = "(no transcript captured)";

// The lines of text: split at each line feed, a carriage return before it
// dropped; empty lines inside stay, and a final line feed adds no empty line.
std::vector<std::string> transcript_lines(std::string_view text);

struct ReportTranscript {
  std::string text;  // what the prompt shows
  // The stored form of text when the report writes it to the round; nothing
  // when the round's stored transcript is kept as it is.
  std::optional<std::string> transcript_json;
  // The round's lines before the report wrote its own.
  std::vector<std::string> lines_before;
};

// The sent text trimmed, saved over the round's transcript. When it is blank,
// the round's stored lines joined with line feeds, left as they are; when
// both are empty, kNoTranscriptCaptured, saved as its one line. Errors:
// "Failed to save interview transcript: {cause}", "Session {id} not found".
// REQUIRES: the caller holds the database lock.
Result<ReportTranscript> save_report_transcript(db::Connection& connection, std::int64_t session_id,
                                                std::string_view sent);

}  // namespace reports

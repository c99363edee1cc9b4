/*
 * Turns the transcript a page sends into stored lines and into the text for a prompt.
 * save_report_transcript reads the round's stored transcript first, then either keeps it or
 * overwrites it with the sent text or the placeholder. The read and the write use the caller's one
 * connection.
 */
#include "reports/report_transcript.h"

#include "json/json.h"
#include "sessions/session.h"
#include "sessions/stored_transcript.h"
#include "text/text.h"

namespace reports {
namespace {

constexpr std::string_view kTranscriptSaveFailure = "Failed to save interview transcript: ";

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

// The round's transcript_json; nothing when the round has no row.
Result<std::optional<std::string>> stored_transcript_of(db::Connection& connection, std::int64_t session_id) {
  // Stays empty when the query yields no row, which lets the caller tell a missing round from one
  // whose transcript is an empty string.
  std::optional<std::string> stored;
  Result<void> read = connection.for_each_row(
      "SELECT transcript_json FROM sessions WHERE id = ?1", {session_id}, [&](const db::Row& row) -> Result<void> {
        Result<std::string> column = row.text(0);
        if (!column) return error(column.error());
        stored = std::move(*column);
        return {};
      });
  if (!read) return error(read.error());
  return stored;
}

}  // namespace

std::vector<std::string> transcript_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Only a carriage return in front of a line feed is dropped; one that ends the text stays.
    // "a\r\n\nb\r" gives "a", "" and "b\r".
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

Result<ReportTranscript> save_report_transcript(db::Connection& connection, std::int64_t session_id,
                                                std::string_view sent) {
  Result<std::optional<std::string>> stored = stored_transcript_of(connection, session_id);
  if (!stored) return error(std::string(kTranscriptSaveFailure) + stored.error());
  if (!*stored) return error(sessions::session_not_found(session_id));
  // Taken before the update replaces them, because both outcomes hand these lines back.
  std::vector<std::string> lines_before = sessions::stored_transcript_lines(**stored);
  const std::string_view trimmed = text::trim(sent);
  if (trimmed.empty()) {
    // Blankness is judged on the joined text, so a stored transcript of nothing but blank lines
    // gives way to the placeholder.
    std::string kept = joined_lines(lines_before);
    if (!text::is_blank(kept)) return ReportTranscript{std::move(kept), std::nullopt, std::move(lines_before)};
  }

  ReportTranscript transcript;
  transcript.lines_before = std::move(lines_before);
  transcript.text = trimmed.empty() ? std::string(kNoTranscriptCaptured) : std::string(trimmed);
  // Built from the final text, placeholder included, so the stored lines and the prompt agree.
  transcript.transcript_json = sessions::stored_transcript(transcript_lines(transcript.text));
  Result<std::int64_t> changed = connection.execute("UPDATE sessions SET transcript_json = ?1 WHERE id = ?2",
                                                    {*transcript.transcript_json, session_id});
  if (!changed) return error(std::string(kTranscriptSaveFailure) + changed.error());
  // An UPDATE that matches no row is no error in SQLite; the row count is what reveals a missing
  // round.
  if (*changed == 0) return error(sessions::session_not_found(session_id));
  return transcript;
}

}  // namespace reports

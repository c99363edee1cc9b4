// The transcript of a round as its sessions row stores it (transcript_json):
// compact JSON text of an array of strings, one element per line in spoken
// order, "[]" when empty. Lines are kept exactly as sent: never split, trimmed
// or parsed; only the double quote, the backslash and control characters are
// escaped, every other character (Arabic included) is written as UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sessions {

std::string stored_transcript(const std::vector<std::string>& lines);

// The lines of a stored transcript_json; none when it is blank or not an
// array of strings.
std::vector<std::string> stored_transcript_lines(std::string_view stored);

// The value to assign to transcript_json when a caller sends a transcript,
// bound as ?1 in the form stored_transcript writes: an empty one keeps a
// stored non-empty transcript, so that an overlay that starts empty (after a
// resume, say) cannot wipe what was said before; any other replaces it. The
// sent text is compared whole rather than trimmed, since a long transcript is
// the common case and stored_transcript never pads.
inline constexpr std::string_view kTranscriptUnlessEmptied =
    "CASE WHEN ?1 = '[]' AND TRIM(COALESCE(transcript_json, '')) NOT IN ('[]', '') "
    "THEN transcript_json ELSE ?1 END";

}  // namespace sessions

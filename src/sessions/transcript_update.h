// Saving the transcript of a running round, as the overlay's autosave does a
// few seconds after each change: the whole transcript, replaced at once.
//
// Open to the round's interviewer and to administrators (action
// "score_candidate"); holds the database lock from the permission check to the
// reply and writes no audit row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/db_state.h"
#include "host/app_handle.h"
#include "json/record.h"
#include "sessions/session.h"

namespace sessions {

struct UpdateSessionTranscriptInput {
  std::int64_t session_id = 0;
  std::vector<std::string> transcripts;  // the whole transcript, one element per line
};

// Stores the lines (see stored_transcript.h) and replies with the round as
// fetch_session reads it afterwards. An empty list keeps a stored non-empty
// transcript. A finished round (completed_at not blank) is refused with "This
// interview is already completed" and an archived one (status "archived" or
// any archived_at) with "Archived sessions cannot be changed", so a late
// autosave never rewrites a closed record; "Session {} not found" for an id
// without a row.
Result<Session> update_session_transcript(db::DbState& db, const UpdateSessionTranscriptInput& input);

// update_session_transcript as the overlay's page saves: the transcripts the
// stored lines hold are no longer the application's speaker::TranscriptRelay's
// to keep (note_stored_lines).
Result<Session> save_overlay_transcript(host::AppHandle& app, db::DbState& db, const UpdateSessionTranscriptInput& input);

// Round session_id's lines were `before` and a page's lines, `after`, are
// stored now: the transcripts heard in the round that the store added are no
// longer the application's relay's to keep. Call it under the database lock
// that the store held, so that stores reach the relay in the order made.
void note_stored_lines(host::AppHandle& app, std::int64_t session_id, const std::vector<std::string>& before,
                       const std::vector<std::string>& after);

// Adds lines for transcripts heard (see heard_lines.h) at the end of round
// session_id's stored transcript, for those that no page stored; nothing
// for none. Refused as update_session_transcript refuses, and with "Failed to
// update transcript: {}" when the stored transcript is not a list of lines.
Result<void> append_heard_transcripts(db::DbState& db, std::int64_t session_id, const std::vector<std::string>& heard);

}  // namespace sessions

template <>
struct json::Record<sessions::UpdateSessionTranscriptInput> {
  using I = sessions::UpdateSessionTranscriptInput;
  static constexpr std::string_view name = "UpdateSessionTranscriptInput";
  static constexpr auto fields =
      std::make_tuple(json::required("session_id", &I::session_id), json::required("transcripts", &I::transcripts));
};

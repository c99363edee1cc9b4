/*
 * Writes a round's transcript in two ways: a page replaces the whole list, and heard transcripts
 * are merged into what is stored. Both run inside as_round_owner, refuse a closed round before
 * writing, and use the one statement of transcript_update. A page's save does not build on the old
 * value, so damaged text there does not stop it, while the merge fails on it. A save from the
 * overlay also passes the lines before and after to the relay, within the same call.
 */
#include "sessions/transcript_update.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "json/json.h"
#include "sessions/heard_lines.h"
#include "sessions/round_owner.h"
#include "sessions/stored_transcript.h"
#include "speaker/transcript_relay.h"
#include "text/text.h"

namespace sessions {
namespace {

struct RoundState {
  std::string completed_at;
  std::string status;
  std::string archived_at;
};

// The round's closing columns; none when no row has session_id.
Result<std::optional<RoundState>> round_state(db::Connection& connection, std::int64_t session_id) {
  Result<db::Statement> query =
      connection.prepare("SELECT completed_at, status, archived_at FROM sessions WHERE id = ?1", {session_id});
  if (!query) return error(query.error());
  Result<bool> found = query->step();
  if (!found) return error(found.error());
  if (!*found) return std::optional<RoundState>{};
  const db::Row row = query->row();
  RoundState state;
  // Each index is the column's place in the SELECT above, so a change to the column list must
  // change these pairs too.
  for (auto [index, field] : {std::pair{0, &RoundState::completed_at}, std::pair{1, &RoundState::status},
                              std::pair{2, &RoundState::archived_at}}) {
    Result<std::string> value = row.text(index);
    if (!value) return error(value.error());
    state.*field = std::move(*value);
  }
  return std::optional<RoundState>{std::move(state)};
}

// A round that is finished or archived is a closed record.
Result<void> refuse_closed_round(const RoundState& round) {
  // Whitespace alone in completed_at leaves the round open, while any character in archived_at,
  // even a space, closes it. Completion is tested first, so a round both finished and archived is
  // refused as completed.
  if (!text::is_blank(round.completed_at)) return error("This interview is already completed");
  if (round.status == "archived" || !round.archived_at.empty()) return error("Archived sessions cannot be changed");
  return {};
}

// A round whose transcript may still change; refused with the texts above,
// or "Session {} not found".
Result<void> require_open_round(db::Connection& connection, std::int64_t session_id) {
  Result<std::optional<RoundState>> round = round_state(connection, session_id);
  if (!round) return error("Failed to update transcript: " + round.error());
  if (!*round) return error(session_not_found(session_id));
  return refuse_closed_round(**round);
}

const std::string& transcript_update() {
  // Built once, on the first call. ?1 occurs several times in the CASE and one bound value serves
  // them all; callers must pass the JSON text first and the id second.
  static const std::string kUpdate =
      "UPDATE sessions SET transcript_json = " + std::string(kTranscriptUnlessEmptied) + " WHERE id = ?2";
  return kUpdate;
}

// The round's transcript_json as stored; blank for none.
Result<std::string> stored_json(db::Connection& connection, std::int64_t session_id) {
  return connection.query_row<std::string>("SELECT COALESCE(transcript_json, '') FROM sessions WHERE id = ?1",
                                           {session_id}, [](const db::Row& row) { return row.text(0); });
}

// The round's stored lines, for a round that may still change.
Result<std::vector<std::string>> open_round_lines(db::Connection& connection, std::int64_t session_id) {
  if (Result<void> open = require_open_round(connection, session_id); !open) return error(open.error());
  Result<std::string> stored = stored_json(connection, session_id);
  if (!stored) return error("Failed to update transcript: " + stored.error());
  if (text::is_blank(*stored)) return std::vector<std::string>{};
  // Text that does not parse is an error here, not an empty list as in stored_transcript_lines:
  // the caller writes the list back whole, so taking damaged text for empty would replace it with
  // the heard lines alone.
  Result<std::vector<std::string>> lines = json::from_text<std::vector<std::string>>(*stored);
  if (!lines) return error("Failed to update transcript: " + lines.error());
  return lines;
}

// What a store of round lines tells: the round's lines before and after it.
using OnStored = std::function<void(const std::vector<std::string>& before, const std::vector<std::string>& after)>;

Result<Session> store_transcript(db::DbState& db, const UpdateSessionTranscriptInput& input, const OnStored& on_stored) {
  const std::string transcript_json = stored_transcript(input.transcripts);

  return as_round_owner<Session>(
      db, input.session_id, "score_candidate", [&](db::Connection& connection, const team::UserProfile&) -> Result<Session> {
        if (Result<void> open = require_open_round(connection, input.session_id); !open) return error(open.error());
        std::vector<std::string> before;
        if (on_stored) {
          // Must come before the UPDATE, which may overwrite these lines. A failed read leaves
          // before empty and does not stop the save.
          if (Result<std::string> stored = stored_json(connection, input.session_id)) {
            before = stored_transcript_lines(*stored);
          }
        }

        Result<std::int64_t> changed = connection.execute(transcript_update(), {transcript_json, input.session_id});
        if (!changed) return error("Failed to update transcript: " + changed.error());
        // SQLite counts the rows an UPDATE matches even when the value stays the same, so saving
        // an unchanged transcript again is not taken for a missing round.
        if (*changed == 0) return error(session_not_found(input.session_id));
        // An empty transcript keeps what was stored (kTranscriptUnlessEmptied).
        if (on_stored) on_stored(before, input.transcripts.empty() ? before : input.transcripts);
        // Read back rather than built from input, since the CASE may have kept lines other than
        // those sent.
        return fetch_session(connection, input.session_id);
      });
}

}  // namespace

Result<Session> update_session_transcript(db::DbState& db, const UpdateSessionTranscriptInput& input) {
  return store_transcript(db, input, nullptr);
}

Result<Session> save_overlay_transcript(host::AppHandle& app, db::DbState& db, const UpdateSessionTranscriptInput& input) {
  return store_transcript(db, input, [&](const std::vector<std::string>& before, const std::vector<std::string>& after) {
    note_stored_lines(app, input.session_id, before, after);
  });
}

void note_stored_lines(host::AppHandle& app, std::int64_t session_id, const std::vector<std::string>& before,
                       const std::vector<std::string>& after) {
  // The shared pointer keeps the relay alive through the call below. Without a relay there is
  // nothing to tell.
  const std::shared_ptr<speaker::TranscriptRelay> relay = app.states().find<speaker::TranscriptRelay>();
  if (!relay) return;
  const auto spoken = [](const std::vector<std::string>& lines) {
    std::vector<std::string> texts;
    for (const std::string& line : lines) texts.push_back(spoken_text(line));
    return texts;
  };
  relay->stored(session_id, spoken(before), spoken(after));
}

Result<void> append_heard_transcripts(db::DbState& db, std::int64_t session_id, const std::vector<std::string>& heard) {
  // Returns before permission and the round's state are checked, so an empty list succeeds even
  // for a closed round.
  if (heard.empty()) return {};
  return as_round_owner<void>(db, session_id, "score_candidate",
                              [&](db::Connection& connection, const team::UserProfile&) -> Result<void> {
                                Result<std::vector<std::string>> lines = open_round_lines(connection, session_id);
                                if (!lines) return error(lines.error());
                                // heard_lines is called once, before the first push_back, so it is
                                // given only the stored lines.
                                for (std::string& line : heard_lines(*lines, heard)) lines->push_back(std::move(line));
                                // The lines were read in this same call, under the lock, so no
                                // page's save can fall between that read and this write.
                                Result<std::int64_t> changed = connection.execute(
                                    transcript_update(), {stored_transcript(*lines), session_id});
                                if (!changed) return error("Failed to update transcript: " + changed.error());
                                return {};
                              });
}

}  // namespace sessions

/*
 * Keeps a copy of each candidate's rounds on the candidate's own row: their count, the id of the
 * last one and a JSON history. A refresh recomputes all three from the sessions table instead of
 * adjusting them, so it can be repeated freely and should follow a change to a round it covers.
 * The single, listed and full refreshes all run through SummaryRefresher, which keeps its two
 * statements prepared between candidates. No transaction is opened here, so grouping the writes is
 * up to the caller.
 */
#include "sessions/session_summaries.h"

#include <vector>

#include "json/writer.h"

namespace sessions {
namespace {

// The order matters beyond the history itself: the last row becomes latest_session_id. Archived
// rounds are left out of the count, the latest id and the history alike.
constexpr std::string_view kSelectSessions =
    "SELECT id, session_number, session_type, status, started_at, completed_at, interviewer_name, "
    "interviewer_type, decision, final_scores_json FROM sessions WHERE candidate_id = ?1 AND archived_at = '' "
    "ORDER BY session_number ASC, id ASC";

// A summary that is already current is not written again.
constexpr std::string_view kUpdateCandidate =
    "UPDATE candidates SET total_sessions_count = ?1, latest_session_id = ?2, session_history_json = ?3 "
    "WHERE id = ?4 AND (total_sessions_count IS NOT ?1 OR latest_session_id IS NOT ?2 "
    "OR session_history_json IS NOT ?3)";

// Appends one history object, its keys in byte order.
Result<void> write_history_object(const db::Row& row, json::Writer& out, std::int64_t& id) {
  Result<std::int64_t> session_id = row.integer(0);
  Result<std::int64_t> number = row.integer(1);
  if (!session_id) return error(session_id.error());
  if (!number) return error(number.error());
  // Column n lands in texts[n - 2], and the binding below names the texts in select order. Column
  // 9, final_scores_json, is thus texts[7] and is written under the key scores_json.
  std::string texts[8];
  for (int column = 2; column < 10; ++column) {
    Result<std::string> value = row.text(column);
    if (!value) return error(value.error());
    texts[column - 2] = std::move(*value);
  }
  const auto& [session_type, status, started_at, completed_at, interviewer_name, interviewer_type, decision,
               scores_json] = texts;
  // The update compares the finished history with the stored one as text. Changing the order or
  // names of these keys would make every non-empty history look outdated and be written again.
  out.begin_object();
  out.key("completed_at");
  out.string(completed_at);
  out.key("decision");
  out.string(decision);
  out.key("id");
  out.integer(*session_id);
  out.key("interviewer_name");
  out.string(interviewer_name);
  out.key("interviewer_type");
  out.string(interviewer_type);
  out.key("scores_json");
  out.string(scores_json);
  out.key("session_number");
  out.integer(*number);
  out.key("session_type");
  out.string(session_type);
  out.key("started_at");
  out.string(started_at);
  out.key("status");
  out.string(status);
  out.end_object();
  id = *session_id;
  return {};
}

// The two statements of a refresh, prepared once for any number of candidates.
class SummaryRefresher {
 public:
  // A constructor could not return an error, so both statements are prepared here first and a
  // refresher exists only when both succeeded.
  static Result<SummaryRefresher> prepare(db::Connection& connection) {
    Result<db::Statement> select = connection.prepare(kSelectSessions);
    if (!select) return error("Failed to prepare session summary: " + select.error());
    Result<db::Statement> update = connection.prepare(kUpdateCandidate);
    if (!update) return error("Failed to update candidate session summary: " + update.error());
    return SummaryRefresher(std::move(*select), std::move(*update));
  }

  // With rounds 4 (number 1) and 9 (number 2) the candidate gets count 2, latest id 9 and two
  // history objects. Without unarchived rounds it gets 0, NULL and [], which also clears what an
  // archived round left behind.
  Result<void> refresh(std::int64_t candidate_id) {
    if (Result<void> bound = select_.bind({candidate_id}); !bound) {
      return error("Failed to query session summaries: " + bound.error());
    }
    json::Writer history;
    history.begin_array();
    std::int64_t count = 0;
    std::optional<std::int64_t> latest;
    for (;;) {
      Result<bool> has_row = select_.step();
      if (!has_row) return error("Failed to query session summaries: " + has_row.error());
      if (!*has_row) break;
      std::int64_t id = 0;
      if (Result<void> written = write_history_object(select_.row(), history, id); !written) {
        return error("Failed to read session summaries: " + written.error());
      }
      ++count;
      latest = id;
    }
    history.end_array();
    // The text is bound as a view, so it needs a named owner that lives until the update has been
    // stepped.
    const std::string history_text = history.take();

    // The IS NOT comparisons treat NULL as an ordinary value, so a latest id going from NULL to 9
    // counts as a change and NULL to NULL does not. An unknown candidate or a current summary
    // changes no row and is still a success.
    Result<void> bound = update_.bind({count, db::nullable(latest), std::string_view(history_text), candidate_id});
    Result<bool> stepped = bound ? update_.step() : Result<bool>(error(bound.error()));
    if (!stepped) return error("Failed to update candidate session summary: " + stepped.error());
    return {};
  }

 private:
  SummaryRefresher(db::Statement select, db::Statement update)
      : select_(std::move(select)), update_(std::move(update)) {}
  db::Statement select_;
  db::Statement update_;
};

}  // namespace

// Prepares both statements for a single candidate; for several,
// refresh_candidate_session_summaries does that once.
Result<void> refresh_candidate_session_summary(db::Connection& connection, std::int64_t candidate_id) {
  Result<SummaryRefresher> refresher = SummaryRefresher::prepare(connection);
  if (!refresher) return error(refresher.error());
  return refresher->refresh(candidate_id);
}

Result<void> refresh_all_candidate_session_summaries(db::Connection& connection) {
  Result<db::Statement> select = connection.prepare("SELECT id FROM candidates");
  if (!select) return error("Failed to prepare candidate backfill: " + select.error());
  // The ids are collected before any refresh because the refreshes update the table being read,
  // and SQLite does not define what an open select sees of such changes.
  std::vector<std::int64_t> ids;
  for (;;) {
    Result<bool> has_row = select->step();
    if (!has_row) return error("Failed to query candidate backfill: " + has_row.error());
    if (!*has_row) break;
    Result<std::int64_t> id = select->row().integer(0);
    if (!id) return error("Failed to read candidate backfill: " + id.error());
    ids.push_back(*id);
  }

  return refresh_candidate_session_summaries(connection, ids);
}

// Stops at the first failure. Candidates refreshed before it keep their new summaries unless the
// caller rolls back a transaction of its own. A repeated id is recomputed, but its second update
// finds nothing to change.
Result<void> refresh_candidate_session_summaries(db::Connection& connection,
                                                 std::span<const std::int64_t> candidate_ids) {
  Result<SummaryRefresher> refresher = SummaryRefresher::prepare(connection);
  if (!refresher) return error(refresher.error());
  for (const std::int64_t id : candidate_ids) {
    if (Result<void> refreshed = refresher->refresh(id); !refreshed) return refreshed;
  }
  return {};
}

}  // namespace sessions

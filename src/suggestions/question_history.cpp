/*
 * Reads a round's question log and changes the status of its entries. A change first checks its
 * text arguments, then, as the round's owner, loads the log, finds the entry meant, edits it or
 * appends a new one, and saves the whole list. The asked and custom recorders are the same change
 * with a fixed status word. Matching runs in two passes, exact wording before similar wording,
 * each from the newest entry back.
 */
#include "suggestions/question_history.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <string_view>

#include "sessions/round_owner.h"
#include "suggestions/text_similarity.h"
#include "team/permissions.h"
#include "text/session_id.h"
#include "text/text.h"
#include "text/value_normalizers.h"

namespace suggestions {
namespace {

constexpr std::array<std::string_view, 5> kStatuses = {"asked", "custom", "skipped", "ignored", "suggested"};

// How alike a logged question and the one reported must be to be the same question.
constexpr float kSameQuestion = 0.9f;

// The newest entry that the reported question refers to: one with the same
// normalised wording wins over any merely similar one.
sessions::QuestionAskedEntry* entry_meant(std::vector<sessions::QuestionAskedEntry>& log, std::string_view question) {
  const std::string normalized = normalize_text(question);
  // A question that normalises to nothing skips this pass; otherwise it would match any entry
  // whose text also normalises to nothing.
  for (auto entry = log.rbegin(); entry != log.rend() && !normalized.empty(); ++entry) {
    if (normalize_text(entry->text) == normalized) return &*entry;
  }
  // Reached only when no entry in the whole log has the same normalised wording, so an old exact
  // match beats a newer one that is merely similar.
  for (auto entry = log.rbegin(); entry != log.rend(); ++entry) {
    if (similarity_ratio(entry->text, question) >= kSameQuestion) return &*entry;
  }
  return nullptr;
}

}  // namespace

Result<std::vector<sessions::QuestionAskedEntry>> list_question_history(db::DbState& db,
                                                                        const std::string& session_id) {
  const Result<std::int64_t> id = text::parse_session_id(session_id);
  if (!id) return error(id.error());
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  if (Result<team::UserProfile> user = team::require_permission(**locked, "view_reports"); !user) {
    return error(user.error());
  }
  return sessions::load_questions_asked(**locked, *id);
}

Result<void> update_question_status(db::DbState& db, const std::string& session_id, const std::string& question_text,
                                    const std::string& status) {
  const Result<std::int64_t> id = text::parse_session_id(session_id);
  if (!id) return error(id.error());
  const std::string question(text::trim(question_text));
  if (question.empty()) return error("question_text is required");
  const std::string new_status = text::ascii_lowercase(text::trim(status));
  if (std::find(kStatuses.begin(), kStatuses.end(), new_status) == kStatuses.end()) {
    return error("Invalid status: " + new_status);
  }

  return sessions::as_round_owner<void>(
      db, *id, "score_candidate", [&](db::Connection& connection, const team::UserProfile&) -> Result<void> {
        // Loaded inside the callback because the save below writes back the whole list: a copy
        // read earlier could overwrite entries added in the meantime.
        Result<std::vector<sessions::QuestionAskedEntry>> log = sessions::load_questions_asked(connection, *id);
        if (!log) return error(log.error());
        // entry points into log, so writing through it changes the list that is saved. Appending
        // can move the entries and leave such a pointer dangling, so keep the two branches apart.
        if (sessions::QuestionAskedEntry* entry = entry_meant(*log, question)) {
          // The entry keeps its place in the log while its time moves on. A suggestion that is
          // then asked stays one entry, and dominant_topic_pacing, which goes by position, still
          // counts it where it was suggested.
          entry->status = new_status;
          entry->at = text::chrono_like_now();
        } else {
          log->push_back({question, new_status, text::chrono_like_now(), "", ""});
        }
        if (Result<void> saved = sessions::save_questions_asked(connection, *id, *log); !saved) return saved;
        std::cout << "DB: Question status=" << new_status << " for session " << *id << std::endl;
        return {};
      });
}

Result<void> record_question_asked(db::DbState& db, const std::string& session_id, const std::string& question_text) {
  return update_question_status(db, session_id, question_text, "asked");
}

Result<void> record_custom_question(db::DbState& db, const std::string& session_id, const std::string& question_text) {
  return update_question_status(db, session_id, question_text, "custom");
}

}  // namespace suggestions

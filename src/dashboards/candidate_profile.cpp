/*
 * Serves two requests about one candidate. The profile is assembled under a single database lock
 * from the candidate, its role and its rounds, after checking that the candidate belongs to the
 * role asked for. The resume download takes the lock only to fetch the candidate row, then
 * resolves the stored file, finds the Downloads folder, builds a file name that fits there and
 * copies the file. In both, the first failure ends the request with its message.
 */
#include "dashboards/candidate_profile.h"

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "candidates/resume_folder.h"
#include "platform/download_file.h"
#include "platform/download_name.h"
#include "platform/file_replacement.h"
#include "text/charset.h"
#include "text/text.h"
#include "text/utf8.h"

namespace dashboards {
namespace {

namespace fs = std::filesystem;

// Every round of the candidate, archived ones included, by round number, then id.
Result<std::vector<std::int64_t>> interview_history_ids(db::Connection& connection, std::int64_t candidate_id) {
  Result<db::Statement> history =
      connection.prepare("SELECT id FROM sessions WHERE candidate_id = ?1 ORDER BY session_number ASC, id ASC");
  if (!history) return error("Failed to prepare interview history: " + history.error());
  if (Result<void> bound = history->bind({candidate_id}); !bound) {
    return error("Failed to query interview history: " + bound.error());
  }
  std::vector<std::int64_t> ids;
  for (;;) {
    // A candidate without rounds gives no row on the first step, so the result is an empty list
    // and not an error.
    Result<bool> has_row = history->step();
    if (!has_row) return error("Failed to read interview history: " + has_row.error());
    if (!*has_row) return ids;
    Result<std::int64_t> id = history->row().integer(0);
    if (!id) return error("Failed to read interview history: " + id.error());
    ids.push_back(*id);
  }
}

// For the name "Ana" and a source ending in "cv.pdf" the text passed on is "Ana-cv.pdf". A source
// name that is empty or not valid UTF-8 is replaced by "resume", giving "Ana-resume" with no
// extension.
std::string copy_name(const std::string& candidate_name, const fs::path& source, std::size_t limit) {
  const std::string source_name = source.filename().string();
  return platform::fitted_file_name(
      platform::file_name_from_text(
          candidate_name + "-" + (source_name.empty() || !text::is_valid_utf8(source_name) ? "resume" : source_name)),
      limit);
}

// The candidate row, read under the database lock, which is released before
// anything touches a file.
Result<candidates::Candidate> fetch_candidate_alone(db::DbState& db, std::int64_t candidate_id) {
  // The guard lives until this function returns, and the candidate leaves by value, so the caller
  // holds no lock while it works on files.
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  return candidates::fetch_candidate(**locked, candidate_id);
}

}  // namespace

Result<CandidateProfilePayload> get_candidate_profile(db::DbState& db, std::int64_t role_id,
                                                      std::int64_t candidate_id) {
  // One lock spans all the reads below, so the role, the candidate and the rounds belong to the
  // same state of the database.
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;

  Result<candidates::Candidate> candidate = candidates::fetch_candidate(connection, candidate_id);
  if (!candidate) return error(candidate.error());
  // The two ids arrive separately and may not match: candidate 7 of role 2, asked for under role
  // 3, is refused here.
  if (candidate->role_id != role_id) {
    return error("Candidate " + std::to_string(candidate_id) + " does not belong to role " + std::to_string(role_id));
  }
  Result<roles::Role> role = roles::fetch_role(connection, role_id);
  if (!role) return error(role.error());
  Result<std::vector<std::int64_t>> ids = interview_history_ids(connection, candidate_id);
  if (!ids) return error(ids.error());
  // Takes the ids in the order interview_history_ids gave them, which is by round number and then
  // id.
  Result<std::vector<sessions::Session>> rounds = sessions::fetch_sessions(connection, *ids);
  if (!rounds) return error(rounds.error());
  return CandidateProfilePayload{std::move(*role), std::move(*candidate), std::move(*rounds)};
}

Result<std::string> download_candidate_resume(host::AppHandle& app, db::DbState& db, std::int64_t candidate_id) {
  Result<candidates::Candidate> candidate = fetch_candidate_alone(db, candidate_id);
  if (!candidate) return error(candidate.error());

  // The resolved path is what the copy reads; the stored path is used again below, but only to
  // name the copy.
  const std::optional<fs::path> source = candidates::stored_resume_file(app, candidate->resume_file_path);
  if (!source) return error("No original resume file is available");
  const char* home = std::getenv("HOME");
  if (home == nullptr || !text::is_valid_utf8(home)) return error("HOME directory unavailable");
  Result<fs::path> downloads = app.downloads_directory();
  if (!downloads) return error("Failed to access Downloads: " + downloads.error());

  // The folder must be known before the name is built, because the length limit is asked of that
  // folder. The name comes from the stored path, so a link gives the copy its own name and not
  // that of the file it points to.
  const fs::path target =
      *downloads / copy_name(candidate->name, candidate->resume_file_path, platform::file_name_limit(*downloads));
  if (Result<void> copied = platform::replace_file_with_copy(target, *source); !copied) {
    return error("Failed to download resume: " + copied.error());
  }
  return text::decode_to_utf8(target.string(), "utf-8");
}

}  // namespace dashboards

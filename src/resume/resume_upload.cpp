/*
 * Takes an uploaded resume from raw bytes to a file on disk and a path on the candidate's row. The
 * database is visited twice, each time under its own short hold of the lock: first to check the
 * permission and the row, then to record the path. The file is written between the two visits, so
 * the row may vanish in that gap and the second visit has to notice it.
 */
#include "resume/resume_upload.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "candidates/candidate.h"
#include "candidates/resume_folder.h"
#include "platform/file_replacement.h"
#include "team/permissions.h"
#include "text/session_id.h"

namespace resume {
namespace {

namespace fs = std::filesystem;

bool is_kept_character(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

// The last component that names something: "a/b/" gives "b", "a/." gives "a",
// "a/.." and "/" give nothing.
std::string_view last_component(std::string_view name) {
  // Each turn either returns or cuts a trailing "." away: "a/./" shrinks to "a/.", then "a/", then
  // "a". An empty name has an empty component, which is not ".", so the loop ends there too.
  for (;;) {
    while (!name.empty() && name.back() == '/') name.remove_suffix(1);
    const std::size_t slash = name.rfind('/');
    const std::string_view component = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (component != ".") return component == ".." ? std::string_view() : component;
    name.remove_suffix(component.size());
  }
}

Result<void> check_candidate_accepts_upload(db::DbState& db, std::int64_t id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  if (Result<team::UserProfile> allowed = team::require_permission(connection, "add_candidate"); !allowed) {
    return error(allowed.error());
  }
  Result<std::int64_t> found = connection.query_row<std::int64_t>(
      "SELECT id FROM candidates WHERE id = ?1", {id}, [](const db::Row& row) { return row.integer(0); });
  if (!found) return error(candidates::candidate_not_found(id));
  return {};
}

// Records the stored path; a row that vanished since the check fails, and the
// file written for it goes.
Result<void> record_stored_path(db::DbState& db, std::int64_t id, const fs::path& stored) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  Result<std::int64_t> changed =
      (**locked).execute("UPDATE candidates SET resume_file_path = ?1 WHERE id = ?2", {stored.string(), id});
  if (!changed) return error("Failed to save resume path: " + changed.error());
  // An UPDATE that matches no row still succeeds, so the count is the only sign that the candidate
  // was deleted. A failed removal is ignored, and the caller gets the not-found error either way.
  if (*changed == 0) {
    std::error_code ignored;
    fs::remove(stored, ignored);
    return error(candidates::candidate_not_found(id));
  }
  return {};
}

}  // namespace

// Turns "Résumé 1.pdf" into "R_sum__1.pdf": each two-byte "é" gives one "_", and so does the
// space. No "/" survives, so the result stays a single component when joined to a folder.
std::string sanitize_filename(std::string_view file_name) {
  std::string sanitized;
  const std::string_view name = last_component(file_name);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (is_kept_character(c)) {
      sanitized += static_cast<char>(c);
      continue;
    }
    sanitized += '_';
    // The continuation bytes of a multi-byte character belong to the same "_".
    while (c >= 0x80 && i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) ++i;
  }
  return sanitized.empty() ? "resume.bin" : sanitized;
}

Result<std::string> upload_resume_file(host::AppHandle& app, db::DbState& db, const std::string& candidate_id,
                                       const std::string& file_name, const std::vector<std::uint8_t>& file_bytes) {
  Result<std::int64_t> id = text::parse_session_id(candidate_id);
  if (!id) return error(id.error());
  if (file_bytes.empty()) return error("Empty file");
  if (file_bytes.size() > kMaxResumeBytes) {
    return error("File too large (" + std::to_string(file_bytes.size()) + " bytes). Max is 5MB.");
  }
  if (Result<void> accepted = check_candidate_accepts_upload(db, *id); !accepted) return error(accepted.error());

  Result<fs::path> folder = candidates::resumes_directory(app);
  if (!folder) return error(folder.error());
  // The id keeps equal file names of different candidates apart: "cv.pdf" is stored as "7_cv.pdf"
  // for candidate 7. The same candidate sending the same name again replaces the earlier file.
  const fs::path stored = *folder / (std::to_string(*id) + "_" + sanitize_filename(file_name));
  const std::string_view bytes(reinterpret_cast<const char*>(file_bytes.data()), file_bytes.size());
  if (Result<void> written = platform::replace_file_with_bytes(stored, bytes); !written) {
    return error("Failed to save resume: " + written.error());
  }
  // Recorded only once the file is in place, so the row is not pointed at a file that failed to be
  // written.
  if (Result<void> recorded = record_stored_path(db, *id, stored); !recorded) return error(recorded.error());

  std::cout << "RESUME: Uploaded " << stored.string() << " (" << file_bytes.size() << " bytes)" << std::endl;
  return stored.string();
}

}  // namespace resume

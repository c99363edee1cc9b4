// Storing a candidate's uploaded resume file in the resumes folder.
//
// The bytes are written to a temporary file beside the stored name and renamed
// over it, so a failed upload never damages the copy a candidate row already
// points to. The candidate's status is never touched: a resume neither ends a
// rejection nor a hire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/db_state.h"
#include "host/app_handle.h"

namespace resume {

inline constexpr std::size_t kMaxResumeBytes = 5 * 1024 * 1024;

// The last "/"-separated component of file_name (trailing separators and "."
// components skipped), with every character outside ASCII letters, digits,
// "-", "." and "_" replaced by one "_"; "resume.bin" when nothing remains.
std::string sanitize_filename(std::string_view file_name);

// Checks, in this order: the id text, an empty file, more than kMaxResumeBytes;
// then, under the database lock, the add_candidate permission and the row.
// Only then is the file written (no lock held) as "{id}_{sanitized name}" in
// the resumes folder and the path recorded on the row. A candidate deleted
// meanwhile fails with "Candidate {} not found" and its new file is removed.
// Result: the stored file's full path.
Result<std::string> upload_resume_file(host::AppHandle& app, db::DbState& db, const std::string& candidate_id,
                                       const std::string& file_name, const std::vector<std::uint8_t>& file_bytes);

}  // namespace resume

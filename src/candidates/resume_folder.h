// The one folder where the application keeps original resume files, and the
// test that a stored path really names something in it. A candidate's stored
// path is only ever read through that test, so a path that reaches a private
// key or the database by "..", an absolute path or a link is never copied.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"
#include "host/app_handle.h"

namespace candidates {

// uploads/resumes under the application's data directory, created private to
// its owner when missing. Errors: "Failed to resolve app data dir: {}" and
// "Failed to create resumes dir: {}" with the system's text.
Result<std::filesystem::path> resumes_directory(host::AppHandle& app);

// True when path, with its links and ".." resolved (a part that does not exist
// yet taken as written), lies strictly inside the resumes folder. False when
// the folder cannot be had or the path cannot be resolved.
bool is_inside_resumes_directory(host::AppHandle& app, const std::filesystem::path& path);

// The canonical path of the file a candidate row names, when it is a regular
// file (after links) inside the resumes folder; nullopt for a blank path and
// for anything else.
std::optional<std::filesystem::path> stored_resume_file(host::AppHandle& app, const std::string& stored_path);

}  // namespace candidates

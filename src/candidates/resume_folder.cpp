/*
 * Finds the resumes folder and decides whether a path leads into it. Each check goes through
 * resumes_directory, so even a mere test may create the folder. stored_resume_file adds to the
 * inside test that the file exists, and returns its resolved path.
 */
#include "candidates/resume_folder.h"

#include <algorithm>
#include <system_error>

#include "platform/paths.h"
#include "text/text.h"

namespace candidates {
namespace fs = std::filesystem;

Result<fs::path> resumes_directory(host::AppHandle& app) {
  Result<fs::path> data = app.data_directory();
  if (!data) return error("Failed to resolve app data dir: " + data.error());
  const fs::path folder = *data / "uploads" / "resumes";
  if (Result<void> created = platform::create_private_directory(folder); !created) {
    return error("Failed to create resumes dir: " + created.error());
  }
  return folder;
}

bool is_inside_resumes_directory(host::AppHandle& app, const fs::path& path) {
  Result<fs::path> folder = resumes_directory(app);
  if (!folder) return false;
  std::error_code failure;
  // Both paths are resolved before comparing, so a link in the folder's own path does not cause a
  // mismatch.
  const fs::path resolved_folder = fs::canonical(*folder, failure);
  if (failure) return false;
  const fs::path resolved = fs::weakly_canonical(path, failure);
  if (failure) return false;

  // Component by component, so that ".../resumes-old/x" is not inside
  // ".../resumes"; the folder itself, written with a final "/", is not either.
  const auto [folder_end, path_end] =
      std::mismatch(resolved_folder.begin(), resolved_folder.end(), resolved.begin(), resolved.end());
  // For ".../resumes/a.pdf" the folder's components run out and "a.pdf" remains, so it is inside.
  // For ".../resumes" nothing remains.
  return folder_end == resolved_folder.end() && path_end != resolved.end() && !path_end->empty();
}

std::optional<fs::path> stored_resume_file(host::AppHandle& app, const std::string& stored_path) {
  if (text::is_blank(stored_path)) return std::nullopt;
  std::error_code failure;
  if (!fs::is_regular_file(stored_path, failure) || !is_inside_resumes_directory(app, stored_path)) return std::nullopt;
  fs::path resolved = fs::canonical(stored_path, failure);
  if (failure) return std::nullopt;
  return resolved;
}

}  // namespace candidates

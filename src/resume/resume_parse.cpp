#include "resume/resume_parse.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include "candidates/candidate.h"
#include "candidates/resume_folder.h"
#include "resume/docx_text.h"
#include "resume/resume_upload.h"
#include "text/session_id.h"
#include "text/unicode_case.h"
#include "text/utf8.h"

namespace resume {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoResumeFile = "No resume file uploaded for this candidate";

// Files larger than any upload are not read whole: the folder holds only
// what uploads put there, so such a file is no resume of ours.
constexpr std::size_t kMaxReadBytes = kMaxResumeBytes;

Result<std::string> stored_path_of(db::DbState& db, std::int64_t id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  Result<candidates::Candidate> candidate = candidates::fetch_candidate(**locked, id);
  if (!candidate) return error(candidate.error());
  return std::move(candidate->resume_file_path);
}

Result<std::string> read_resume_file(const fs::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return error("Failed to read resume file: " + std::generic_category().message(errno));
  std::string bytes;
  std::array<char, 64 * 1024> chunk{};
  for (;;) {
    const ssize_t count = ::read(descriptor, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const int failure = errno;
      ::close(descriptor);
      return error("Failed to read resume file: " + std::generic_category().message(failure));
    }
    if (count == 0) break;
    if (bytes.size() + static_cast<std::size_t>(count) > kMaxReadBytes) {
      ::close(descriptor);
      return error("Failed to read resume file: larger than 5 MiB");
    }
    bytes.append(chunk.data(), static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  return bytes;
}

// Where the first byte that does not start a valid sequence lies.
std::optional<std::size_t> first_invalid_utf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = text::utf8_sequence_length(bytes, at);
    if (length == 0) return at;
    at += length;
  }
  return std::nullopt;
}

std::size_t count_characters(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

Result<void> store_text(db::DbState& db, std::int64_t id, const std::string& text) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  Result<std::int64_t> changed = (**locked).execute("UPDATE candidates SET resume_text = ?1 WHERE id = ?2", {text, id});
  if (!changed) return error("Failed to save resume text: " + changed.error());
  if (*changed == 0) return error("Candidate " + std::to_string(id) + " not found");
  return {};
}

}  // namespace

std::string resume_extension(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name == "..") return "";
  return text::unicode_lowercase(name.substr(dot + 1));
}

Result<std::string> resume_file_text(std::string_view extension, std::string_view bytes, const std::string& file,
                                     const PdfConverters& converters, const std::stop_token& stop) {
  if (extension == "txt" || extension == "text" || extension == "md") {
    if (const std::optional<std::size_t> invalid = first_invalid_utf8(bytes)) {
      return error("Resume is not valid UTF-8 text: invalid utf-8 sequence at byte " + std::to_string(*invalid));
    }
    return std::string(bytes);
  }
  if (extension == "pdf") return pdf_resume_text(file, converters, stop);
  if (extension == "docx") return docx_resume_text(bytes);
  if (extension == "doc") {
    return error("Legacy .doc is not supported. Please upload .docx, .pdf, or .txt, or paste text manually.");
  }
  return error("Unsupported file type '." + std::string(extension) + "'. Use .pdf, .docx, or .txt.");
}

Result<std::string> parse_resume_file(host::AppHandle& app, db::DbState& db, const std::string& candidate_id,
                                      const std::stop_token& stop) {
  return parse_resume_file_with(app, db, candidate_id, default_pdf_converters(), stop);
}

Result<std::string> parse_resume_file_with(host::AppHandle& app, db::DbState& db, const std::string& candidate_id,
                                           const PdfConverters& converters, const std::stop_token& stop) {
  Result<std::int64_t> id = text::parse_session_id(candidate_id);
  if (!id) return error(id.error());
  Result<std::string> stored = stored_path_of(db, *id);
  if (!stored) return error(stored.error());
  const std::optional<fs::path> file = candidates::stored_resume_file(app, *stored);
  if (!file) return error(kNoResumeFile);

  Result<std::string> bytes = read_resume_file(*file);
  if (!bytes) return error(bytes.error());
  Result<std::string> text = resume_file_text(resume_extension(*stored), *bytes, file->string(), converters, stop);
  if (!text) return error(text.error());
  if (Result<void> saved = store_text(db, *id, *text); !saved) return error(saved.error());

  std::cout << "RESUME: Parsed " << count_characters(*text) << " chars for candidate " << *id << std::endl;
  return std::move(*text);
}

}  // namespace resume

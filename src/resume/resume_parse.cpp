#include "resume/resume_parse.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>
#include <utility>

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

// The row as a read finds it when it begins: the stored path, and the text
// that the read's own would replace.
struct RowAtStart {
  std::string resume_file_path;
  std::string resume_text;
};

Result<RowAtStart> row_at_start(db::DbState& db, std::int64_t id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  Result<candidates::Candidate> candidate = candidates::fetch_candidate(**locked, id);
  if (!candidate) return error(candidate.error());
  return RowAtStart{std::move(candidate->resume_file_path), std::move(candidate->resume_text)};
}

// The file a read opened: its bytes, and what tells it from any other file
// later stored at the same name. Its descriptor stays open until the read has
// stored its text, so that no other file can take over its inode number
// meanwhile.
class OpenedResume {
 public:
  explicit OpenedResume(int descriptor) : descriptor_(descriptor) {}
  ~OpenedResume() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  OpenedResume(OpenedResume&& other) noexcept
      : descriptor_(std::exchange(other.descriptor_, -1)),
        identity_(other.identity_),
        bytes_(std::move(other.bytes_)) {}
  OpenedResume(const OpenedResume&) = delete;
  OpenedResume& operator=(const OpenedResume&) = delete;
  OpenedResume& operator=(OpenedResume&&) = delete;

  int descriptor() const { return descriptor_; }
  struct stat& identity() { return identity_; }
  std::string& bytes() { return bytes_; }

  // Whether path names this same file, unchanged since it was opened. Uploads
  // replace a stored file by renaming a new one over its name, so a file
  // stored since has another inode.
  bool is_at(const std::string& path) const {
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0) return false;
    return now.st_dev == identity_.st_dev && now.st_ino == identity_.st_ino && now.st_size == identity_.st_size &&
           now.st_mtim.tv_sec == identity_.st_mtim.tv_sec && now.st_mtim.tv_nsec == identity_.st_mtim.tv_nsec;
  }

 private:
  int descriptor_ = -1;
  struct stat identity_ {};
  std::string bytes_;
};

std::string read_failure(int code) { return "Failed to read resume file: " + std::generic_category().message(code); }

Result<OpenedResume> read_resume_file(const fs::path& file) {
  OpenedResume opened(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (opened.descriptor() < 0) return error(read_failure(errno));
  if (::fstat(opened.descriptor(), &opened.identity()) != 0) return error(read_failure(errno));
  std::array<char, 64 * 1024> chunk{};
  for (;;) {
    const ssize_t count = ::read(opened.descriptor(), chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return error(read_failure(errno));
    if (count == 0) break;
    if (opened.bytes().size() + static_cast<std::size_t>(count) > kMaxReadBytes) {
      return error("Failed to read resume file: larger than 5 MiB");
    }
    opened.bytes().append(chunk.data(), static_cast<std::size_t>(count));
  }
  return opened;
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

// Stores text unless the row has moved on since the read began: another file
// stored (a new upload, under the same name or another), or another text
// (typed, or stored by a read that ended first). Then a read that ends late
// would pair the row's file with an old file's text, or replace text the user
// typed; it stores nothing, and false says so. Text typed that equals the text
// the read began from changed nothing, and is no reason to stop.
Result<bool> store_text_if_current(db::DbState& db, std::int64_t id, const RowAtStart& start,
                                   const OpenedResume& file, const std::string& text) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  Result<std::int64_t> unchanged = connection.query_row<std::int64_t>(
      "SELECT resume_file_path IS ?2 AND resume_text IS ?3 FROM candidates WHERE id = ?1",
      {id, start.resume_file_path, start.resume_text}, [](const db::Row& row) { return row.integer(0); });
  if (!unchanged) return error(candidates::candidate_not_found(id));
  if (*unchanged == 0 || !file.is_at(start.resume_file_path)) return false;
  Result<std::int64_t> changed = connection.execute("UPDATE candidates SET resume_text = ?1 WHERE id = ?2", {text, id});
  if (!changed) return error("Failed to save resume text: " + changed.error());
  if (*changed == 0) return error(candidates::candidate_not_found(id));
  return true;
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
  Result<RowAtStart> start = row_at_start(db, *id);
  if (!start) return error(start.error());
  const std::optional<fs::path> file = candidates::stored_resume_file(app, start->resume_file_path);
  if (!file) return error(kNoResumeFile);

  Result<OpenedResume> opened = read_resume_file(*file);
  if (!opened) return error(opened.error());
  Result<std::string> text = resume_file_text(resume_extension(start->resume_file_path), opened->bytes(),
                                              file->string(), converters, stop);
  if (!text) return error(text.error());
  Result<bool> stored = store_text_if_current(db, *id, *start, *opened, *text);
  if (!stored) return error(stored.error());

  std::cout << "RESUME: Parsed " << count_characters(*text) << " chars for candidate " << *id << std::endl;
  if (!*stored) {
    std::cout << "RESUME: candidate " << *id << "'s resume changed while it was read; the text read is not stored"
              << std::endl;
  }
  return std::move(*text);
}

}  // namespace resume

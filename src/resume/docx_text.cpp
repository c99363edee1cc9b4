/*
 * Turns the bytes of a DOCX file into plain resume text in two stages. The archive stage walks the
 * zip headers with libarchive and inflates the main document part under size and entry limits; the
 * text stage strips the XML tags with a plain scan, not a parser, and tidies the lines.
 * docx_resume_text chains them, passing on the first error and refusing a document that leaves no
 * text.
 */
#include "resume/docx_text.h"

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "text/text.h"
#include "text/utf8.h"

namespace resume {
namespace {

constexpr std::string_view kDocumentEntry = "word/document.xml";

using ArchiveReader = std::unique_ptr<archive, decltype(&archive_read_free)>;

// libarchive returns null when it has recorded no error, and a std::string must not be built from
// null.
std::string reader_message(archive* reader) {
  const char* message = archive_error_string(reader);
  return message != nullptr ? message : "unknown archive error";
}

// The entry's bytes as they inflate, never more than kMaxDocumentBytes.
Result<std::string> read_entry(archive* reader) {
  std::string data;
  std::array<char, 64 * 1024> chunk{};
  for (;;) {
    const la_ssize_t count = archive_read_data(reader, chunk.data(), chunk.size());
    if (count < 0) return error("Failed to read DOCX XML: " + reader_message(reader));
    if (count == 0) break;
    // Counts the bytes actually inflated rather than a size the archive declares, and tests before
    // appending so that data never passes the limit.
    if (data.size() + static_cast<std::size_t>(count) > kMaxDocumentBytes) {
      return error("Failed to read DOCX XML: document.xml inflates to more than 64 MiB");
    }
    data.append(chunk.data(), static_cast<std::size_t>(count));
  }
  // Checked on the whole text, because a multi-byte character may be split between two chunks.
  if (!text::is_valid_utf8(data)) return error("Failed to read DOCX XML: stream did not contain valid UTF-8");
  return data;
}

// One pass from left to right into a new string, so inserted text is not scanned again. from must
// not be empty: an empty match would never advance start.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t found; (found = text.find(from, start)) != std::string::npos; start = found + from.size()) {
    out.append(text, start, found - start);
    out.append(to);
  }
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

}  // namespace

Result<std::string> read_docx_document(std::string_view archive_bytes) {
  ArchiveReader reader(archive_read_new(), archive_read_free);
  if (!reader) return error("Invalid DOCX (zip) file: out of memory");
  archive_read_support_format_zip(reader.get());
  if (archive_read_open_memory(reader.get(), archive_bytes.data(), archive_bytes.size()) != ARCHIVE_OK) {
    return error("Invalid DOCX (zip) file: " + reader_message(reader.get()));
  }

  // Every header is visited, so that an archive of too many entries is
  // refused wherever its document lies; only the document is inflated.
  std::optional<std::string> document;
  std::size_t entries = 0;
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    // Warnings still yield a usable header; only codes below ARCHIVE_WARN refuse the file.
    if (status < ARCHIVE_WARN) return error("Invalid DOCX (zip) file: " + reader_message(reader.get()));
    if (++entries > kMaxArchiveEntries) return error("Invalid DOCX (zip) file: more than 10000 entries");
    const char* name = archive_entry_pathname(entry);
    // The first entry with exactly this name wins and later duplicates are passed over, as are
    // entries without a readable name.
    if (document || name == nullptr || name != kDocumentEntry) continue;
    Result<std::string> read = read_entry(reader.get());
    if (!read) return error(read.error());
    document = std::move(*read);
  }
  if (!document) return error("DOCX missing document.xml: specified file not found in archive");
  return std::move(*document);
}

// For example, "<w:p><w:t>A &amp; B</w:t></w:p>" becomes "A & B" and a newline, which the final
// loop then removes.
std::string extract_docx_text(std::string_view xml) {
  std::string text;
  text.reserve(xml.size());
  bool in_tag = false;
  for (std::size_t i = 0; i < xml.size(); ++i) {
    const char c = xml[i];
    if (in_tag) {
      if (c == '>') in_tag = false;
      continue;
    }
    if (c != '<') {
      text += c;
      continue;
    }
    in_tag = true;
    if (xml.substr(i, 6) == "</w:p>") text += '\n';
  }

  // Entities are decoded only after the tags are gone; decoded earlier, a "&lt;" in the text would
  // be taken for the start of a tag.
  replace_all(text, "&lt;", "<");
  replace_all(text, "&gt;", ">");
  replace_all(text, "&quot;", "\"");
  replace_all(text, "&apos;", "'");
  // Must come after the other entities: "&amp;lt;" stands for the literal text "&lt;" and would
  // otherwise be decoded twice into "<".
  replace_all(text, "&amp;", "&");
  // The UTF-8 no-break space becomes a plain one before the lines are trimmed.
  replace_all(text, "\xC2\xA0", " ");

  std::string joined;
  std::size_t start = 0;
  // Equality lets a last empty piece through, which is dropped below; start then moves past the
  // size and ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = text::trim(line);
    if (!line.empty()) {
      // The separator goes before each kept line but the first, so " A \n\n B" gives "A\nB" with
      // no newline at the end.
      if (!joined.empty()) joined += '\n';
      joined.append(line);
    }
    start = end + 1;
  }
  return joined;
}

Result<std::string> docx_resume_text(std::string_view archive_bytes) {
  Result<std::string> xml = read_docx_document(archive_bytes);
  if (!xml) return error(xml.error());
  std::string text = extract_docx_text(*xml);
  if (text.empty()) return error("DOCX contained no readable text");
  return text;
}

}  // namespace resume

// Text of a DOCX resume: its main document XML, read from the ZIP archive in
// memory, reduced to lines of plain text.
//
// The archive is hostile until read: declared sizes are never trusted, the
// inflated document is counted as it comes and refused past kMaxDocumentBytes,
// an archive of more than kMaxArchiveEntries entries is refused, and no entry
// name ever reaches the file system. Thread-safe: no shared state.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/result.h"

namespace resume {

inline constexpr std::size_t kMaxDocumentBytes = 64 * 1024 * 1024;
inline constexpr std::size_t kMaxArchiveEntries = 10000;

// The UTF-8 text of the entry "word/document.xml". Errors: "Invalid DOCX (zip)
// file: {}", "DOCX missing document.xml: {}", "Failed to read DOCX XML: {}".
// Entries may be stored or compressed by deflate, bzip2, lzma, xz or zstd.
Result<std::string> read_docx_document(std::string_view archive_bytes);

// The document's text: a line per paragraph ("</w:p>"), every tag dropped,
// the five named entities resolved once ("&amp;lt;" gives "&lt;"), numeric
// references left as written, no-break spaces made plain, every line trimmed
// and empty lines dropped.
std::string extract_docx_text(std::string_view xml);

// extract_docx_text of read_docx_document, or "DOCX contained no readable text".
Result<std::string> docx_resume_text(std::string_view archive_bytes);

}  // namespace resume

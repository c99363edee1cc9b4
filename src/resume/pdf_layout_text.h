// A PDF's text read by poppler in the calling process, page by page in
// physical layout: the text `pdftotext -layout` prints.
//
// Nothing bounds its time or memory, and a small hostile document can inflate
// to gigabytes: the application runs it only inside its reader program
// (pdf_reader.h), whose time and address space are capped. Thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace resume {

// The failure of a document that needs a password to be opened.
inline constexpr const char* kPdfEncrypted = "the document is encrypted";

// Every page's text concatenated; fails with the reason the document cannot
// be read: "the document is too large", "the document could not be opened"
// or kPdfEncrypted.
Result<std::string> pdf_text_in_memory(std::string_view pdf_bytes);

}  // namespace resume

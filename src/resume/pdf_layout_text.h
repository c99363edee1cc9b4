// A PDF's text read by poppler in the calling process, page by page in
// physical layout: the text `pdftotext -layout` prints.
//
// A document whose reading would cost more than PdfReadingLimits allow is
// refused before any text is read (pdf_reading_cost.h). Below those limits
// the reader's time and memory follow from them, and the application runs it
// only inside its reader program (pdf_reader.h), whose time, output and
// address space are capped as the last guard.
// Thread-safe.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "resume/pdf_reading_cost.h"

namespace resume {

// The failure of a document that needs a password to be opened.
inline constexpr const char* kPdfEncrypted = "the document is encrypted";

// Gives each page's text to on_page in order, as soon as it is read; fails
// with the reason the document cannot be read: kPdfContentTooLarge, "the
// document could not be opened" or kPdfEncrypted.
Result<void> read_pdf_text_by_page(std::string_view pdf_bytes, const std::function<void(std::string_view)>& on_page,
                                   const PdfReadingLimits& limits = {});

// Every page's text concatenated, or read_pdf_text_by_page's failure.
Result<std::string> pdf_text_in_memory(std::string_view pdf_bytes);

}  // namespace resume

// Text of a PDF resume: poppler in memory first (page by page in physical
// layout, the text `pdftotext -layout` prints); when that yields nothing
// readable, outside converter programs one after another, each bounded in
// time and output (bounded_process.h).
//
// Thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "resume/bounded_process.h"

namespace resume {

// The converter programs to try, in order, and the bounds of each run.
struct PdfConverters {
  std::vector<std::string> programs;
  ProcessLimits limits;
};

// "/opt/homebrew/bin/pdftotext", "/usr/local/bin/pdftotext" and
// "/usr/bin/pdftotext", each only when something exists there, then
// "pdftotext" to be found through PATH.
std::vector<std::string> pdftotext_candidates();

// pdftotext_candidates() with the default bounds: 20 s and 16 MiB a run.
PdfConverters default_pdf_converters();

// Every page's text concatenated; fails with the reason the document cannot
// be read.
Result<std::string> pdf_text_in_memory(std::string_view pdf_bytes);

// Runs each program as `{program} -layout {file} -`; the first standard output
// that is not blank, untrimmed. Otherwise fails with the last program's
// reason: why it could not start, its trimmed standard error when it failed,
// that it was stopped (time or output), or "PDF contained no extractable text".
Result<std::string> pdf_text_from_converters(const std::string& file, const PdfConverters& converters);

// pdf_text_in_memory when its text is not blank, else the converters; when
// nothing gives text, "This PDF has no readable text layer ...". file is the
// path the converters read, the same document as pdf_bytes.
Result<std::string> pdf_resume_text(std::string_view pdf_bytes, const std::string& file,
                                    const PdfConverters& converters);

}  // namespace resume

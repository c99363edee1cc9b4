// Text of a PDF resume: the application's reader program first (poppler page
// by page in physical layout, the text `pdftotext -layout` prints, in a child
// process; pdf_reader.h); when that yields nothing readable, outside converter
// programs one after another. Every run is bounded in time, output and
// address space (bounded_process.h), and a resume's reading as a whole in time.
//
// Thread-safe.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "common/result.h"
#include "resume/bounded_process.h"
#include "resume/pdf_layout_text.h"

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

// pdftotext_candidates() with the default bounds: 20 s, 16 MiB and 1 GiB of
// address space a run.
PdfConverters default_pdf_converters();

// Runs each program as `{program} -layout {file} -`; the first standard output
// that is not blank, untrimmed. Otherwise fails with the last program's
// reason: why it could not start, its trimmed standard error when it failed,
// that it was stopped (time or output), or "PDF contained no extractable text".
Result<std::string> pdf_text_from_converters(const std::string& file, const PdfConverters& converters);

// The reader's text of file when it is not blank, else the converters' text;
// the reader and the converters together take at most 20 s, and each of them
// bounds its own processor time just above that, should the application not
// be there to stop it. When nothing gives
// text, the error says why: a run stopped for time took too long; one stopped
// at the output or address-space bound is too large to read; a document that
// needs a password is protected; anything else gets the advice for a PDF
// without a text layer. The reader's being stopped ends the reading: the
// converters would meet the same document with the same library. When stop
// fires, the running program is ended and the reading fails as one that took
// too long.
Result<std::string> pdf_resume_text(const std::string& file, const PdfConverters& converters,
                                    const std::stop_token& stop = {});

}  // namespace resume

// The application's own PDF reader, the program quorel-pdf-text: it prints
// pdf_text_in_memory's text of the file named by its one argument. Running
// poppler there, under the bounded runner, means a hostile document costs the
// application neither its memory nor more than the runner's time.
//
// The program is built without sanitizers, so that an address-space limit
// holds for it in every build. Thread-safe.
#pragma once

#include <string>

#include "resume/bounded_process.h"

namespace resume {

inline constexpr const char* kPdfReaderName = "quorel-pdf-text";

// How the reader ends when it prints no text (which it does with status 0).
inline constexpr int kPdfReaderUnreadable = 1;  // its standard error says why
inline constexpr int kPdfReaderProtected = 2;   // the document needs a password
inline constexpr int kPdfReaderTooLarge = 3;      // it draws or needs more than the reader may hold

// The reader beside the running executable; else the one the build made
// (tests and benchmarks run from other folders), when it is there.
std::string pdf_reader_program();

struct PdfReading {
  enum class End { Text, Unreadable, Protected, TookTooLong, TooLarge } end = End::Unreadable;
  std::string text;    // End::Text: the reader's standard output, unchanged
  std::string reason;  // any other end, for the log
};

// Runs `{program} {file}` under limits. A run stopped for time took too long;
// one that wrote more than the output limit or ran out of address space is
// too large.
PdfReading read_pdf_with(const std::string& program, const std::string& file, const ProcessLimits& limits);

}  // namespace resume

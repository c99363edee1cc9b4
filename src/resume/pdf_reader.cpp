/*
 * Finds the reader program, runs it on one file under the given limits and sorts the way the run
 * ended into a PdfReading. How the process ended is judged first, and its exit code is looked at
 * only when it exited by itself. Text is returned for status 0 alone; the other ends leave it
 * empty and give a reason.
 */
#include "resume/pdf_reader.h"

#include <filesystem>
#include <system_error>

namespace resume {
namespace {

namespace fs = std::filesystem;

// Poppler's own allocator ends the program on a failed allocation, and an
// allocation failing where no exception may pass ends it too; either says so
// on standard error.
bool ran_out_of_memory(const std::string& standard_error) {
  return standard_error.find("Out of memory") != std::string::npos ||
         standard_error.find("std::bad_alloc") != std::string::npos;
}

bool is_file(const fs::path& path) {
  std::error_code failure;
  return fs::is_regular_file(path, failure);
}

}  // namespace

std::string pdf_reader_program() {
  std::error_code failure;
  const fs::path executable = fs::read_symlink("/proc/self/exe", failure);
  // If the link cannot be read, only the bare program name is left, without a folder. The path
  // returned below may name no existing file.
  const fs::path beside = failure ? fs::path(kPdfReaderName) : executable.parent_path() / kPdfReaderName;
#ifdef QUOREL_PDF_READER_BUILT_AT
  if (!is_file(beside) && is_file(QUOREL_PDF_READER_BUILT_AT)) return QUOREL_PDF_READER_BUILT_AT;
#endif
  return beside.string();
}

PdfReading read_pdf_with(const std::string& program, const std::string& file, const ProcessLimits& limits) {
  Result<ProcessOutcome> run = run_bounded_process({program, file}, limits);
  if (!run) return {PdfReading::End::Unreadable, "", program + ": " + run.error()};
  const std::string reason = describe_process_failure(program, *run, limits);
  switch (run->end) {
    case ProcessOutcome::End::TimedOut:
      return {PdfReading::End::TookTooLong, "", reason};
    case ProcessOutcome::End::TooMuchOutput:
      return {PdfReading::End::TooLarge, "", reason};
    case ProcessOutcome::End::Signalled:
      // A failed allocation ends the program by a signal just as a crash does, so only its
      // standard error tells a document that is too large from one that cannot be read.
      if (ran_out_of_memory(run->standard_error)) return {PdfReading::End::TooLarge, "", reason};
      return {PdfReading::End::Unreadable, "", reason.empty() ? program + " was stopped by a signal" : reason};
    case ProcessOutcome::End::Exited:
      break;
  }
  switch (run->exit_code) {
    case 0:
      return {PdfReading::End::Text, std::move(run->standard_output), ""};
    case kPdfReaderProtected:
      return {PdfReading::End::Protected, "", reason};
    case kPdfReaderTooLarge:
      return {PdfReading::End::TooLarge, "", reason};
    default:
      return {PdfReading::End::Unreadable, "", reason};
  }
}

}  // namespace resume

/*
 * Extracts a PDF's text by running programs one after another against a single deadline: the
 * reader first, then the converters in list order until one prints text that is not blank.
 * pdf_resume_text fixes the deadline before the first run, and limits_until shortens each run to
 * what remains of it. How the reader ended decides whether the converters run at all. PdfCutShort
 * carries out of text_from_converters why a run was stopped, beside an error text meant for the
 * log. The caller of pdf_resume_text gets one of four fixed messages.
 */
#include "resume/pdf_text.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "resume/pdf_reader.h"
#include "text/charset.h"
#include "text/text.h"

namespace resume {
namespace {

using Clock = std::chrono::steady_clock;

// The 20 s is also spelled out in kPdfTookTooLong, and kPdfProgramCpuTimeLimit sits just above it
// at 21 and 22 s, so a change here has to be carried to both.
constexpr std::chrono::seconds kPdfReadingTimeLimit{20};
// Each program of a reading also bounds its own processor time, just above
// the reading's limit, so that a program the application can no longer stop
// (it ended, or was killed) still ends. While the application lives, its
// deadline comes first: a single-threaded reader uses at most as much
// processor time as wall-clock time.
constexpr platform::CpuTimeLimit kPdfProgramCpuTimeLimit{.soft = std::chrono::seconds(21),
                                                         .hard = std::chrono::seconds(22)};

constexpr const char* kNoTextLayer =
    "This PDF has no readable text layer (it may be a scan or image export). Paste the resume text manually, or "
    "re-save the PDF with selectable text.";
constexpr const char* kPdfTookTooLong =
    "This PDF took too long to read and was stopped after 20 s. Paste the resume text manually, or re-save the PDF "
    "and upload it again.";
constexpr const char* kPdfTooLarge =
    "This PDF is too large to read: its content expands beyond what the reader may hold. Paste the resume text "
    "manually, or re-save the PDF and upload it again.";
constexpr const char* kPdfProtected =
    "This PDF is password-protected. Remove the password and upload it again, or paste the resume text manually.";

// Why the runs of a reading were cut short; the latest such run decides.
enum class PdfCutShort { No, Time, Size };

// limits with the run's time shortened to what is left before deadline.
ProcessLimits limits_until(ProcessLimits limits, Clock::time_point deadline) {
  // Rounding up keeps a remainder of 0.3 ms as 1 ms; rounded down it would be zero, which
  // text_from_converters takes as no time left.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  // With a 20 s limit and 5 s left the run gets 5 s; a deadline already passed gives zero, not a
  // negative time. A far deadline leaves the configured limit as it is.
  limits.time_limit = std::clamp(left, std::chrono::milliseconds(0), limits.time_limit);
  return limits;
}

Result<std::string> text_from_converters(const std::string& file, const PdfConverters& converters,
                                         Clock::time_point deadline, PdfCutShort& cut_short) {
  std::string last_error;
  for (const std::string& program : converters.programs) {
    const ProcessLimits limits = limits_until(converters.limits, deadline);
    // A stop request counts as running out of time, so it ends in the same message. Checking
    // before each run keeps a further program from starting once either has happened.
    if (limits.time_limit.count() == 0 || limits.stop.stop_requested()) {
      last_error = "no time was left to run " + program;
      cut_short = PdfCutShort::Time;
      break;
    }
    Result<ProcessOutcome> run = run_bounded_process({program, "-layout", file, "-"}, limits);
    // A program that could not be run leaves cut_short alone: an earlier program's timeout still
    // decides the final message.
    if (!run) {
      last_error = run.error();
      continue;
    }
    // Set before success is known; a successful run either returns its text below or replaces this
    // with the blank-text reason.
    last_error = describe_process_failure(program, *run, limits);
    if (run->end == ProcessOutcome::End::TimedOut) cut_short = PdfCutShort::Time;
    if (run->end == ProcessOutcome::End::TooMuchOutput) cut_short = PdfCutShort::Size;
    if (!run->succeeded()) continue;
    std::string output = text::decode_to_utf8(run->standard_output, "utf-8");
    if (!text::is_blank(output)) return output;
    last_error = "PDF contained no extractable text";
  }
  // With no programs listed the loop never runs and this error text is empty.
  return error(last_error);
}

}  // namespace

std::vector<std::string> pdftotext_candidates() {
  std::vector<std::string> programs;
  for (const char* path : {"/opt/homebrew/bin/pdftotext", "/usr/local/bin/pdftotext", "/usr/bin/pdftotext"}) {
    std::error_code failure;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present. The error code overload reports a failure without throwing.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, failure))) programs.emplace_back(path);
  }
  programs.emplace_back("pdftotext");
  return programs;
}

PdfConverters default_pdf_converters() { return PdfConverters{pdftotext_candidates(), ProcessLimits{}}; }

Result<std::string> pdf_text_from_converters(const std::string& file, const PdfConverters& converters) {
  PdfCutShort ignored = PdfCutShort::No;
  // The farthest time point means no shared deadline: each program gets the full configured time.
  // The cut-short reason is dropped because the returned error already describes the last program.
  return text_from_converters(file, converters, Clock::time_point::max(), ignored);
}

Result<std::string> pdf_resume_text(const std::string& file, const PdfConverters& given, const std::stop_token& stop) {
  // Taken before the reader starts, so its time comes off the converters': a reader that needs 15
  // s leaves them about 5 s together.
  const Clock::time_point deadline = Clock::now() + kPdfReadingTimeLimit;
  ProcessLimits reader_limits;
  reader_limits.stop = stop;
  reader_limits.cpu_time_limit = kPdfProgramCpuTimeLimit;
  PdfConverters converters = given;
  // A default token can never fire; copying it would replace a working token the caller may have
  // put in the given limits.
  if (stop.stop_possible()) converters.limits.stop = stop;
  converters.limits.cpu_time_limit = kPdfProgramCpuTimeLimit;
  PdfReading read = read_pdf_with(pdf_reader_program(), file, limits_until(reader_limits, deadline));
  switch (read.end) {
    case PdfReading::End::Text:
      if (!text::is_blank(read.text)) return std::move(read.text);
      std::cout << "RESUME: the PDF reader found no text; trying pdftotext" << std::endl;
      break;
    case PdfReading::End::TookTooLong:
    case PdfReading::End::TooLarge:
      std::cout << "RESUME: PDF extraction failed (" << read.reason << ")" << std::endl;
      return error(read.end == PdfReading::End::TookTooLong ? kPdfTookTooLong : kPdfTooLarge);
    case PdfReading::End::Unreadable:
    case PdfReading::End::Protected:
      std::cout << "RESUME: the PDF reader failed (" << read.reason << "); trying pdftotext" << std::endl;
      break;
  }

  PdfCutShort cut_short = PdfCutShort::No;
  Result<std::string> converted = text_from_converters(file, converters, deadline, cut_short);
  if (converted) return std::move(*converted);
  std::cout << "RESUME: PDF extraction failed (" << converted.error() << ")" << std::endl;
  // These checks run in order of precedence: a converter stopped for time or size outranks the
  // reader's finding that the document is protected, and the text-layer advice is left for the
  // rest.
  if (cut_short == PdfCutShort::Time) return error(kPdfTookTooLong);
  if (cut_short == PdfCutShort::Size) return error(kPdfTooLarge);
  if (read.end == PdfReading::End::Protected) return error(kPdfProtected);
  return error(kNoTextLayer);
}

}  // namespace resume

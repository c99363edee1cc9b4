#include "resume/pdf_text.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <system_error>

#include "text/charset.h"
#include "text/text.h"

namespace resume {
namespace {

constexpr const char* kNoTextLayer =
    "This PDF has no readable text layer (it may be a scan or image export). Paste the resume text manually, or "
    "re-save the PDF with selectable text.";

// Poppler reports damaged documents on standard error by default; the reason
// that matters reaches the caller as an error text instead.
void quiet_poppler() {
  static std::once_flag once;
  std::call_once(once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

std::string describe_limit(std::chrono::milliseconds limit) {
  if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + " s";
  return std::to_string(limit.count()) + " ms";
}

// Why a run gave no text; empty when its output is the text.
std::string run_failure(const std::string& program, const ProcessOutcome& run, const ProcessLimits& limits) {
  switch (run.end) {
    case ProcessOutcome::End::TimedOut:
      return program + " did not finish within " + describe_limit(limits.time_limit) + " and was stopped";
    case ProcessOutcome::End::TooMuchOutput:
      return program + " wrote more than " + std::to_string(limits.output_limit) + " bytes and was stopped";
    case ProcessOutcome::End::Signalled:
    case ProcessOutcome::End::Exited:
      if (!run.succeeded()) return std::string(text::trim(text::decode_to_utf8(run.standard_error, "utf-8")));
      return "";
  }
  return "";
}

}  // namespace

std::vector<std::string> pdftotext_candidates() {
  std::vector<std::string> programs;
  for (const char* path : {"/opt/homebrew/bin/pdftotext", "/usr/local/bin/pdftotext", "/usr/bin/pdftotext"}) {
    std::error_code failure;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, failure))) programs.emplace_back(path);
  }
  programs.emplace_back("pdftotext");
  return programs;
}

PdfConverters default_pdf_converters() { return PdfConverters{pdftotext_candidates(), ProcessLimits{}}; }

Result<std::string> pdf_text_in_memory(std::string_view pdf_bytes) {
  if (pdf_bytes.size() > static_cast<std::size_t>(INT_MAX)) return error("the document is too large");
  quiet_poppler();
  const std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(pdf_bytes.data(), static_cast<int>(pdf_bytes.size())));
  if (!document) return error("the document could not be opened");
  if (document->is_locked()) return error("the document is encrypted");
  std::string text;
  for (int index = 0; index < document->pages(); ++index) {
    const std::unique_ptr<poppler::page> page(document->create_page(index));
    if (!page) continue;
    const poppler::byte_array utf8 = page->text(poppler::rectf(), poppler::page::physical_layout).to_utf8();
    text.append(utf8.begin(), utf8.end());
  }
  return text;
}

Result<std::string> pdf_text_from_converters(const std::string& file, const PdfConverters& converters) {
  std::string last_error;
  for (const std::string& program : converters.programs) {
    Result<ProcessOutcome> run = run_bounded_process({program, "-layout", file, "-"}, converters.limits);
    if (!run) {
      last_error = run.error();
      continue;
    }
    last_error = run_failure(program, *run, converters.limits);
    if (!run->succeeded()) continue;
    std::string output = text::decode_to_utf8(run->standard_output, "utf-8");
    if (!text::is_blank(output)) return output;
    last_error = "PDF contained no extractable text";
  }
  return error(last_error);
}

Result<std::string> pdf_resume_text(std::string_view pdf_bytes, const std::string& file,
                                    const PdfConverters& converters) {
  Result<std::string> in_memory = pdf_text_in_memory(pdf_bytes);
  if (in_memory && !text::is_blank(*in_memory)) return std::move(*in_memory);
  if (in_memory) {
    std::cout << "RESUME: the PDF reader found no text; trying pdftotext" << std::endl;
  } else {
    std::cout << "RESUME: the PDF reader failed (" << in_memory.error() << "); trying pdftotext" << std::endl;
  }
  Result<std::string> converted = pdf_text_from_converters(file, converters);
  if (converted) return std::move(*converted);
  std::cout << "RESUME: PDF extraction failed (" << converted.error() << ")" << std::endl;
  return error(kNoTextLayer);
}

}  // namespace resume

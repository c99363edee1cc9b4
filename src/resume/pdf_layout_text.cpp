#include "resume/pdf_layout_text.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <memory>
#include <mutex>

namespace resume {
namespace {

// Poppler reports damaged documents on standard error by default; the reason
// that matters reaches the caller as an error text instead.
void quiet_poppler() {
  static std::once_flag once;
  std::call_once(once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

}  // namespace

Result<void> read_pdf_text_by_page(std::string_view pdf_bytes, const std::function<void(std::string_view)>& on_page,
                                   const PdfReadingLimits& limits) {
  if (pdf_bytes.size() > static_cast<std::size_t>(INT_MAX)) return error(kPdfContentTooLarge);
  quiet_poppler();
  // The document stays open while the reading's cost is measured: it keeps
  // poppler's global settings, and its quiet error reporting, in place.
  const std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(pdf_bytes.data(), static_cast<int>(pdf_bytes.size())));
  if (!document) return error("the document could not be opened");
  if (document->is_locked()) return error(kPdfEncrypted);
  if (Result<PdfReadingCost> cost = measure_pdf_reading_cost(pdf_bytes, limits); !cost) return error(cost.error());
  for (int index = 0; index < document->pages(); ++index) {
    const std::unique_ptr<poppler::page> page(document->create_page(index));
    if (!page) continue;
    const poppler::byte_array utf8 = page->text(poppler::rectf(), poppler::page::physical_layout).to_utf8();
    on_page(std::string_view(utf8.data(), utf8.size()));
  }
  return {};
}

Result<std::string> pdf_text_in_memory(std::string_view pdf_bytes) {
  std::string text;
  Result<void> read = read_pdf_text_by_page(pdf_bytes, [&text](std::string_view page) { text.append(page); });
  if (!read) return error(read.error());
  return text;
}

}  // namespace resume

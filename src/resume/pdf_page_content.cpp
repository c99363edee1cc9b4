#include "resume/pdf_page_content.h"

#include <Object.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>

#include <algorithm>
#include <array>

namespace resume {
namespace {

// The decoded bytes of stream, counted until they pass budget: the count
// then stops one read past it.
std::size_t decoded_size(Stream& stream, std::size_t budget) {
  std::array<unsigned char, 64 * 1024> chunk{};
  std::size_t total = 0;
  stream.reset();
  while (total <= budget) {
    const int count = stream.doGetChars(static_cast<int>(chunk.size()), chunk.data());
    if (count <= 0) break;
    total += static_cast<std::size_t>(count);
  }
  stream.close();
  return total;
}

// A page's content is one stream or an array of them, drawn one after another.
std::size_t page_content_size(Page& page, std::size_t budget) {
  Object contents = page.getContents();
  if (contents.isStream()) return decoded_size(*contents.getStream(), budget);
  if (!contents.isArray()) return 0;
  std::size_t total = 0;
  for (int index = 0; index < contents.arrayGetLength() && total <= budget; ++index) {
    Object part = contents.arrayGet(index);
    if (part.isStream()) total += decoded_size(*part.getStream(), budget - total);
  }
  return total;
}

}  // namespace

Result<void> check_pdf_content_size(std::string_view pdf_bytes, const PdfContentLimits& limits) {
  // The document reads the bytes in place; it owns only the stream around them.
  PDFDoc document(new MemStream(pdf_bytes.data(), 0, static_cast<Goffset>(pdf_bytes.size()), Object(objNull)));
  if (!document.isOk()) return error("the document could not be opened");
  std::size_t document_total = 0;
  for (int number = 1; number <= document.getNumPages(); ++number) {
    Page* page = document.getPage(number);
    if (page == nullptr) continue;
    const std::size_t budget = std::min(limits.per_page, limits.per_document - document_total);
    const std::size_t size = page_content_size(*page, budget);
    if (size > budget) return error(kPdfContentTooLarge);
    document_total += size;
  }
  return {};
}

}  // namespace resume

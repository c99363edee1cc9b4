// How much drawing a PDF holds: each page's content streams decoded and
// counted, never kept. A few hundred kilobytes of a hostile document can
// inflate to gigabytes of drawing; reading their text costs the reader time
// and memory in proportion, so the reader measures first and refuses, at once
// and whatever the machine's speed, what no real resume comes near.
//
// Thread-safe; reads only the bytes it is given.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/result.h"

namespace resume {

struct PdfContentLimits {
  std::size_t per_page = std::size_t{4} << 20;
  std::size_t per_document = std::size_t{16} << 20;
};

// The failure of a document whose drawing passes a limit.
inline constexpr const char* kPdfContentTooLarge = "the document is too large";

// Fails with kPdfContentTooLarge as soon as one page's decoded content, or all
// pages' together, pass their limit; with "the document could not be opened"
// when poppler cannot open it. A page whose content cannot be decoded counts
// what could be.
// REQUIRES: the document opens without a password (callers check that first).
Result<void> check_pdf_content_size(std::string_view pdf_bytes, const PdfContentLimits& limits);

}  // namespace resume

// What reading a PDF's text would cost the reader, counted before it reads:
// the content it would parse, a form counted as often as it is drawn (by a
// page, by another form, as a soft mask or as an annotation's appearance),
// the inline image data it skips as the images declare it, the fonts it
// loads (font programs and CMaps by their decoded size) each time a page or
// a form loads them, the appearances it builds itself for form fields and
// notes, the shadings it works out each time one is painted, the points of
// the annotation paths it reads, the objects it parses out of object
// streams, and the characters, runs and lines of text it would lay out,
// page by page.
// A few kilobytes of a hostile document can ask for billions of operations,
// or crowd a page with text whose layout costs far more than its size; the
// reader refuses those at once, whatever the machine's speed, and reads what
// real resumes ask for. The counts lean towards more than the reader does,
// never less: a string shown in a two-byte font counts as that many
// characters whatever its encoding, a hidden annotation as a drawn one, a
// built appearance's text as if every line were as short as it can be.
//
// Counting decodes each stream it needs once; it stops at a cap on those
// bytes, so that it costs little next to the reading it guards.
//
// Thread-safe; reads only the bytes it is given.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/result.h"

namespace resume {

struct PdfReadingLimits {
  // The reader's work on content, in units of roughly a tenth of a
  // microsecond of its time: a token is one, as are sixteen bytes; a form
  // drawn, a font it loads and a shading fill cost more (pdf_reading_cost.cpp).
  std::uint64_t content_work = std::uint64_t{16} << 20;
  // Characters laid out, all pages together.
  std::uint64_t characters = std::uint64_t{16} << 20;
  // The sum over the pages of the square of each page's characters: where
  // characters crowd one page, laying them out grows with that square.
  std::uint64_t crowding = std::uint64_t{128 * 1024} * (128 * 1024);
  // The same sum for runs of text, strings and built lines placed apart:
  // each run the reader may have to place against every other on its page,
  // however short it is.
  std::uint64_t run_crowding = std::uint64_t{16 * 1024} * (16 * 1024);
  // The sum over the lines of each page of the pieces of text on a line
  // times those on it or within a font size of it: a reader lays the pieces
  // of a line out against one another, and a line of many pieces (strings,
  // or characters set apart by their spacing) costs it far more than the
  // same pieces over many lines.
  std::uint64_t line_crowding = std::uint64_t{4 * 1024} * (4 * 1024);
  // Bytes the count decodes, each stream once: content, forms, font
  // programs and CMaps.
  std::uint64_t decoded_bytes = std::uint64_t{64} << 20;
  // The sum over the object streams of the square of the objects each
  // holds: a reader may parse a whole stream for each object it takes out.
  std::uint64_t object_stream_crowding = std::uint64_t{2 * 1024} * (2 * 1024);
};

// What a document asks of the reader, each figure saturating at its maximum.
struct PdfReadingCost {
  std::uint64_t content_work = 0;
  std::uint64_t characters = 0;
  std::uint64_t crowding = 0;
  std::uint64_t run_crowding = 0;
  std::uint64_t line_crowding = 0;
  std::uint64_t decoded_bytes = 0;
  std::uint64_t object_stream_crowding = 0;
};

// The failure of a document that would cost more than a limit.
inline constexpr const char* kPdfContentTooLarge = "the document is too large";

// The cost of reading the document's text; fails with kPdfContentTooLarge as
// soon as a figure passes its limit (counting stops there), and with "the
// document could not be opened" when poppler cannot open it. A stream that
// cannot be decoded counts what could be.
// REQUIRES: the document opens without a password (callers check that first).
Result<PdfReadingCost> measure_pdf_reading_cost(std::string_view pdf_bytes, const PdfReadingLimits& limits);

}  // namespace resume

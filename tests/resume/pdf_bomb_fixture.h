// PDF documents of a few kilobytes to a megabyte that would cost a reader
// far more than their size: content that inflates to a gigabyte, forms drawn
// billions of times, text crowded onto one spot. Repeated pieces are deflated
// as they are produced, so the test never holds the inflated content.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "resume/pdf_fixture.h"

namespace testing_support {

// Flate (zlib) data of head, piece repeated count times, then tail.
inline std::string deflated_repetition(std::string_view head, std::string_view piece, std::size_t count,
                                       std::string_view tail) {
  z_stream stream{};
  if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit failed");
  std::string deflated;
  std::string input_block;
  std::string output_block(1 << 16, '\0');
  const auto feed = [&](std::string_view bytes, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    do {
      stream.next_out = reinterpret_cast<Bytef*>(output_block.data());
      stream.avail_out = static_cast<uInt>(output_block.size());
      deflate(&stream, flush);
      deflated.append(output_block.data(), output_block.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  };
  feed(head, Z_NO_FLUSH);
  // Whole pieces a block at a time, a megabyte or so each.
  const std::size_t per_block = std::max<std::size_t>(1, (1 << 20) / std::max<std::size_t>(1, piece.size()));
  for (std::size_t i = 0; i < per_block; ++i) input_block += piece;
  for (std::size_t left = count; left > 0;) {
    const std::size_t pieces = std::min(left, per_block);
    feed(std::string_view(input_block).substr(0, pieces * piece.size()), Z_NO_FLUSH);
    left -= pieces;
  }
  feed(tail, Z_FINISH);
  deflateEnd(&stream);
  return deflated;
}

// One page of width by height points with Helvetica as /F1, whose content
// stream is the given Flate data.
inline std::string pdf_page_with_deflated_content(const std::string& deflated, long width, long height) {
  return pdf_from_objects({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) +
          "] /Resources << /Font << /F1 3 0 R >> >> /Contents 5 0 R >>",
      "<< /Length " + std::to_string(deflated.size()) + " /Filter /FlateDecode >>\nstream\n" + deflated +
          "\nendstream",
  });
}

// About 1 MB of Flate data inflating to 1 GiB of "q Q " (save and restore
// the graphics state): nothing to show, and minutes of work for a reader.
// Made once per process.
inline const std::string& deflated_graphics_state_gigabyte() {
  static const std::string deflated = deflated_repetition("", "q Q ", std::size_t{1} << 28, "");
  return deflated;
}

inline std::string pdf_of_graphics_state_bomb() {
  return pdf_page_with_deflated_content(deflated_graphics_state_gigabyte(), 612, 792);
}

// A Flate-encoded stream object holding deflated, with dictionary entries.
inline std::string deflated_stream(const std::string& deflated, const std::string& entries = "") {
  return "<< /Length " + std::to_string(deflated.size()) + " /Filter /FlateDecode " + entries + " >>\nstream\n" +
         deflated + "\nendstream";
}

// One page of width by height points with Helvetica as /F1 and the form
// XObject /X, object 6, that the page draws: its content, its page content
// and its resources are given deflated.
inline std::string pdf_page_with_form(const std::string& deflated_page, const std::string& deflated_form,
                                      const std::string& form_resources, long width = 612, long height = 792) {
  const std::string box = "[0 0 " + std::to_string(width) + " " + std::to_string(height) + "]";
  return pdf_from_objects({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox " + box +
          " /Resources << /Font << /F1 3 0 R >> /XObject << /X 6 0 R >> >> /Contents 5 0 R >>",
      deflated_stream(deflated_page),
      deflated_stream(deflated_form, "/Type /XObject /Subtype /Form /BBox " + box + " /Resources << " +
                                         form_resources + " >>"),
  });
}

inline std::string deflate_text(std::string_view content) { return deflated_repetition(content, "", 0, ""); }

// The 1 GiB of "q Q " as a form the page draws once.
inline std::string pdf_of_form_bomb() {
  return pdf_page_with_form(deflate_text("/X Do"), deflated_graphics_state_gigabyte(), "");
}

// The 1 GiB of "q Q " as the appearance of an annotation on a page of one line.
inline std::string pdf_of_annotation_bomb() {
  const std::string line = "BT /F1 12 Tf 72 720 Td (Jane Doe) Tj ET";
  return pdf_from_objects({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
      "/Contents 5 0 R /Annots [6 0 R] >>",
      deflated_stream(deflate_text(line)),
      "<< /Type /Annot /Subtype /Square /Rect [0 0 612 792] /AP << /N 7 0 R >> >>",
      deflated_stream(deflated_graphics_state_gigabyte(), "/Type /XObject /Subtype /Form /BBox [0 0 612 792]"),
  });
}

// Levels of forms, each drawing the next copies times; the last draws a
// short line. A few kilobytes asking for copies^levels lines.
inline std::string pdf_of_nested_forms(int levels, int copies) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /X 5 0 R >> >> "
      "/Contents 4 0 R >>",
      deflated_stream(deflate_text("/X Do")),
  };
  std::string draws;
  for (int i = 0; i < copies; ++i) draws += "/X Do ";
  for (int level = 0; level < levels; ++level) {
    const bool last = level + 1 == levels;
    const std::string resources =
        last ? "" : "/Resources << /XObject << /X " + std::to_string(6 + level) + " 0 R >> >>";
    objects.push_back(deflated_stream(deflate_text(last ? "72 700 m 300 700 l S" : draws),
                                      "/Type /XObject /Subtype /Form /BBox [0 0 612 792] " + resources));
  }
  return pdf_from_objects(objects);
}

// 40 MiB of text in lines of a thousand letters inside a form, on a page
// tall enough to show every line.
inline std::string pdf_of_text_in_form() {
  const std::string line = "(" + std::string(1000, 'x') + ") Tj T*\n";
  const std::size_t lines = (std::size_t{40} << 20) / 1000;
  const long height = static_cast<long>(lines) * 12 + 100;
  return pdf_page_with_form(
      deflate_text("/X Do"),
      deflated_repetition("BT /F1 12 Tf 12 TL 10 " + std::to_string(height - 20) + " Td\n", line, lines, "ET"),
      "/Font << /F1 3 0 R >>", 7000, height);
}

// One line of one-letter words that a form draws at one spot, the form
// drawn times times: little to read, much to lay out.
inline std::string pdf_of_crowded_line(std::size_t times) {
  return pdf_page_with_form(deflated_repetition("", "/X Do ", times, ""),
                            deflate_text("BT /F1 12 Tf 72 720 Td (a b c d e f g h i j k l m n o p q r s t u v w x y z a b c "
                                     "d) Tj ET"),
                            "/Font << /F1 3 0 R >>");
}

// About 100 KB inflating to 40 MiB of text in lines of a thousand letters, on
// a page tall enough to show every line: a reader keeps every letter at once,
// gigabytes of them.
inline std::string pdf_of_text_bomb() {
  const std::string line = "(" + std::string(1000, 'x') + ") Tj T*\n";
  const std::size_t lines = (std::size_t{40} << 20) / 1000;
  const long height = static_cast<long>(lines) * 12 + 100;
  return pdf_page_with_deflated_content(
      deflated_repetition("BT /F1 12 Tf 12 TL 10 " + std::to_string(height - 20) + " Td\n", line, lines, "ET"), 7000,
      height);
}

}  // namespace testing_support

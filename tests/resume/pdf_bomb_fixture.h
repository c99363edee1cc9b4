// PDF documents a few hundred kilobytes long whose one page's content stream
// inflates far beyond: made by deflating a repeated piece as it is produced,
// so the test never holds the inflated content.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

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

// About 1 MB inflating to 1 GiB of "q Q " (save and restore the graphics
// state): nothing to show, and minutes of work for a reader.
inline std::string pdf_of_graphics_state_bomb() {
  return pdf_page_with_deflated_content(deflated_repetition("", "q Q ", std::size_t{1} << 28, ""), 612, 792);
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

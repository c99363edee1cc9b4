// PDF documents of a few hundred bytes to a megabyte whose layout or
// drawing costs a reader far more than their size: characters set apart by
// their spacing or a slant, runs crowding one line, shadings whose meshes or
// functions are worked out each time they are painted, annotations sharing
// a long path, and notes packed by the thousand into one object stream.
// Each takes a size, so the same shape serves at an honest size beside it.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "resume/pdf_bomb_fixture.h"
#include "resume/pdf_fixture.h"
#include "resume/pdf_hidden_work_fixture.h"

namespace testing_support {

// Pages pages drawing one string of characters "x" in Helvetica at size
// points, set with the character spacing given, from the text matrix given.
inline std::string pdf_of_spaced_string(int characters, int pages, const std::string& size, const std::string& spacing,
                                        const std::string& matrix = "1 0 0 1 72 720") {
  const std::string content = "BT /F1 " + size + " Tf " + spacing + " Tc " + matrix + " Tm (" +
                              std::string(static_cast<std::size_t>(characters), 'x') + ") Tj ET";
  return pdf_of_pages(pages, content, "/Font << /F1 4 0 R >>");
}

// One page of runs one letter each, placed at scattered abscissas on lines
// lines, 10-point text on 12-point lines from the top.
inline std::string pdf_of_runs_on_lines(int runs, int lines) {
  std::string content = "BT /F1 10 Tf\n";
  std::uint32_t scatter = 1;
  for (int run = 0; run < runs; ++run) {
    scatter = scatter * 1664525u + 1013904223u;
    char placed[64];
    std::snprintf(placed, sizeof placed, "1 0 0 1 %.2f %d Tm (x) Tj\n", 72 + (scatter >> 8) % 46000 / 100.0,
                  760 - 12 * (run % lines));
    content += placed;
  }
  return pdf_of_pages(1, content + "ET", "/Font << /F1 4 0 R >>");
}

// Pages of 50 lines of twelve words, each word a run placed on its own, as
// some word processors write text.
inline std::string pdf_of_words_placed_one_by_one(int pages) {
  std::string content = "BT /F1 10 Tf 12 TL 50 760 Td\n";
  for (int line = 0; line < 50; ++line) {
    for (int word = 0; word < 12; ++word) content += "(word" + std::to_string(word) + ") Tj 40 0 Td ";
    content += "-480 -12 Td\n";
  }
  return pdf_of_pages(pages, content + "ET", "/Font << /F1 4 0 R >>");
}

// Pages of 50 lines of 80 letters, each letter a run placed on its own, as
// some converters write text.
inline std::string pdf_of_letters_placed_one_by_one(int pages) {
  std::string content = "BT /F1 10 Tf 12 TL 50 760 Td\n";
  for (int line = 0; line < 50; ++line) {
    for (int letter = 0; letter < 80; ++letter) {
      content += "(" + std::string(1, static_cast<char>('a' + letter % 26)) + ") Tj 6 0 Td ";
    }
    content += "-480 -12 Td\n";
  }
  return pdf_of_pages(pages, content + "ET", "/Font << /F1 4 0 R >>");
}

// A page of a line of text painting a shading (object 5) paints times.
inline std::string pdf_of_painted_shading(int paints, const std::vector<std::string>& shading_objects) {
  std::string content = kLineOfText;
  for (int i = 0; i < paints; ++i) content += "/S sh\n";
  return pdf_of_pages(1, content, "/Font << /F1 4 0 R >> /Shading << /S 5 0 R >>", shading_objects);
}

// A free-form triangle mesh of triangles triangles in grey, 16-bit
// coordinates, each vertex of its own (flag 0), each corner a third of the
// way round the grey scale from the one before.
inline std::string pdf_of_painted_mesh(int triangles, int paints) {
  std::string vertices;
  for (int i = 0; i < 3 * triangles; ++i) {
    const unsigned x = static_cast<unsigned>(i * 7919) % 65536;
    const unsigned y = static_cast<unsigned>(i * 104729) % 65536;
    vertices += {'\0',
                 static_cast<char>(x >> 8),
                 static_cast<char>(x & 0xff),
                 static_cast<char>(y >> 8),
                 static_cast<char>(y & 0xff),
                 static_cast<char>(i * 85 % 256)};
  }
  return pdf_of_painted_shading(
      paints, {deflated_stream(deflate_text(vertices),
                               "/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 16 /BitsPerComponent 8 "
                               "/BitsPerFlag 8 /Decode [0 612 0 792 0 1]")});
}

// An axial shading whose function is a PostScript program of operators
// operators (pairs of "dup pop").
inline std::string pdf_of_painted_program_shading(int operators, int paints) {
  std::string program = "{ ";
  for (int i = 0; i < operators / 2; ++i) program += "dup pop ";
  program += "}";
  return pdf_of_painted_shading(
      paints, {"<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 612 0] /Function 6 0 R /Extend [true true] >>",
               "<< /Length " + std::to_string(program.size()) +
                   " /FunctionType 4 /Domain [0 1] /Range [0 1] >>\nstream\n" + program + "\nendstream"});
}

// The same axial shading as a pattern that paths are filled with, fills
// times, the colour set once and kept through saves and restores between.
inline std::string pdf_of_paths_filled_with_program_pattern(int operators, int fills) {
  std::string program = "{ ";
  for (int i = 0; i < operators / 2; ++i) program += "dup pop ";
  program += "}";
  std::string content = kLineOfText + "/Pattern cs /P scn\n";
  for (int i = 0; i < fills; ++i) content += "q 0 g Q 72 72 200 100 re f\n";
  return pdf_of_pages(
      1, content, "/Font << /F1 4 0 R >> /Pattern << /P 5 0 R >>",
      {"<< /PatternType 2 /Shading 6 0 R >>",
       "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 612 0] /Function 7 0 R /Extend [true true] >>",
       "<< /Length " + std::to_string(program.size()) + " /FunctionType 4 /Domain [0 1] /Range [0 1] >>\nstream\n" +
           program + "\nendstream"});
}

// Annotations of a subtype drawn from points ("Ink" or "Polygon"), all
// sharing one path of points points (object 5), with an appearance each
// (object 6) or none.
inline std::string pdf_of_annotations_sharing_path(const std::string& subtype, int points, int annotations,
                                                   bool appearance) {
  std::string path = "[";
  for (int i = 0; i < points; ++i) {
    path += std::to_string(72 + i * 7 % 400) + " " + std::to_string(72 + i * 13 % 600) + " ";
  }
  path += "]";
  const std::string drawn_from = subtype == "Ink" ? "/InkList [5 0 R]" : "/Vertices 5 0 R";
  const std::string annotation = "<< /Type /Annot /Subtype /" + subtype + " /Rect [0 0 612 792] " + drawn_from +
                                 " /C [1 0 0]" + (appearance ? " /AP << /N 6 0 R >>" : "") + " >>";
  std::vector<std::string> more = {path, form_object("0 0 1 rg 10 10 m 20 20 l S")};
  std::string references;
  for (int i = 0; i < annotations; ++i) {
    references += std::to_string(7 + i) + " 0 R ";
    more.push_back(annotation);
  }
  return pdf_of_pages(1, kLineOfText, "/Font << /F1 4 0 R >>", more, "/Annots [" + references + "]");
}

// A page of a line of text with notes notes, each with an appearance, the
// notes packed in one compressed object stream and found through a
// cross-reference stream.
inline std::string pdf_of_notes_in_object_stream(int notes) {
  // Objects 1 to 5 are written plainly; the notes are 6 to 5 + notes; then
  // the object stream and the cross-reference stream.
  const int first_note = 6;
  const int packed = first_note + notes;
  const int cross_reference = packed + 1;
  std::string references;
  for (int i = 0; i < notes; ++i) references += std::to_string(first_note + i) + " 0 R ";
  const std::vector<std::string> plain = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
      "/Contents 5 0 R /Annots [" +
          references + "] >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Length " + std::to_string(kLineOfText.size()) + " >>\nstream\n" + kLineOfText + "\nendstream",
  };
  std::string pdf = "%PDF-1.5\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + plain[i] + "\nendobj\n";
  }
  std::string header;
  std::string body;
  const std::string note = "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (note) >>\n";
  for (int i = 0; i < notes; ++i) {
    header += std::to_string(first_note + i) + " " + std::to_string(body.size()) + " ";
    body += note;
  }
  const std::string deflated = deflate_text(header + body);
  offsets.push_back(pdf.size());
  pdf += std::to_string(packed) + " 0 obj\n<< /Type /ObjStm /N " + std::to_string(notes) + " /First " +
         std::to_string(header.size()) + " /Filter /FlateDecode /Length " + std::to_string(deflated.size()) +
         " >>\nstream\n" + deflated + "\nendstream\nendobj\n";
  const std::size_t table_offset = pdf.size();
  // Rows of type (1 byte), offset or stream (4) and generation or index (2).
  std::string rows;
  const auto row = [&rows](int type, std::size_t field, int index) {
    rows += {static_cast<char>(type),       static_cast<char>(field >> 24), static_cast<char>(field >> 16),
             static_cast<char>(field >> 8), static_cast<char>(field),       static_cast<char>(index >> 8),
             static_cast<char>(index)};
  };
  row(0, 0, 0);
  for (std::size_t i = 0; i < plain.size(); ++i) row(1, offsets[i], 0);
  for (int i = 0; i < notes; ++i) row(2, static_cast<std::size_t>(packed), i);
  row(1, offsets.back(), 0);
  row(1, table_offset, 0);
  const std::string table = deflate_text(rows);
  pdf += std::to_string(cross_reference) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(cross_reference + 1) +
         " /W [1 4 2] /Root 1 0 R /Filter /FlateDecode /Length " + std::to_string(table.size()) + " >>\nstream\n" +
         table + "\nendstream\nendobj\nstartxref\n" + std::to_string(table_offset) + "\n%%EOF\n";
  return pdf;
}

}  // namespace testing_support

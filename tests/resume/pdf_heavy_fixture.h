// PDF documents that are heavy but harmless: a reader must read them as
// `pdftotext -layout` does, however much they draw or however many pages
// they have. Each is made from code; the one with embedded fonts takes its
// font programs from the system's DejaVu fonts.
#pragma once

#include <cstddef>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "resume/pdf_bomb_fixture.h"
#include "resume/pdf_fixture.h"

namespace testing_support {

// One page with two lines of text, "Jane Doe" and "Senior Engineer", and
// 5 MiB of decoded vector drawing after them: paths, nothing to show.
inline std::string pdf_of_drawing_beside_text() {
  const std::string text = "BT /F1 12 Tf 72 720 Td (Jane Doe) Tj 0 -16 Td (Senior Engineer) Tj ET\n";
  const std::string path = "100.25 200.5 m 300.75 400.5 l 10 20 30 40 50 60 c S\n";
  return pdf_page_with_deflated_content(deflated_repetition(text, path, (std::size_t{5} << 20) / path.size(), ""),
                                        612, 792);
}

// Pages reading "Page 1" to "Page {pages}", each drawing the same vector
// logo of a few thousand paths as a form.
inline std::string pdf_of_logo_on_pages(int pages) {
  const std::string logo = deflated_repetition("q 0.2 0 0 0.2 400 700 cm ",
                                               "10 10 m 90 10 l 50 80 l h f 20 20 60 40 re S\n", 2000, "Q");
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                      deflated_stream(logo, "/Type /XObject /Subtype /Form /BBox [0 0 612 792]")};
  std::string kids;
  for (int page = 1; page <= pages; ++page) {
    const std::size_t number = objects.size() + 1;
    kids += std::to_string(number) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> "
                      "/XObject << /Logo 4 0 R >> >> /Contents " + std::to_string(number + 1) + " 0 R >>");
    const std::string content = "/Logo Do BT /F1 12 Tf 72 720 Td (Page " + std::to_string(page) + ") Tj ET";
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  return pdf_from_objects(objects);
}

// A page's content: lines of text from the top in font /F1 at 10 points,
// every tenth line in /F2 (a heading).
inline std::string page_of_lines(int page, int lines) {
  std::string content = "BT 12 TL 50 760 Td";
  for (int line = 1; line <= lines; ++line) {
    content += line % 10 == 1 ? " /F2 10 Tf" : line % 10 == 2 ? " /F1 10 Tf" : "";
    content += " (Page " + std::to_string(page) + " line " + std::to_string(line) +
               ": responsibilities, outcomes and tools of a long career) Tj T*";
  }
  return content + " ET";
}

// Pages of lines whose content streams are deflated, the two fonts' objects
// given: each page's lines as page_of_lines makes them.
inline std::string pdf_of_deflated_pages(int pages, int lines_per_page, const std::string& regular_font,
                                         const std::string& bold_font, const std::vector<std::string>& more = {}) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "", regular_font, bold_font};
  objects.insert(objects.end(), more.begin(), more.end());
  const std::size_t first_page = objects.size() + 1;
  std::string kids;
  for (int page = 0; page < pages; ++page) {
    const std::size_t number = first_page + 2 * static_cast<std::size_t>(page);
    kids += std::to_string(number) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
                      "/F2 4 0 R >> >> /Contents " + std::to_string(number + 1) + " 0 R >>");
    objects.push_back(deflated_stream(deflate_text(page_of_lines(page + 1, lines_per_page))));
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  return pdf_from_objects(objects);
}

// Pages of a kilobyte of text each (twelve lines) in Helvetica.
inline std::string pdf_of_kilobyte_pages(int pages) {
  return pdf_of_deflated_pages(pages, 12, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>");
}

inline constexpr const char* kMonospaceFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline constexpr const char* kMonospaceBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

// Pages of forty-five lines in two TrueType fonts embedded whole (DejaVu Sans
// Mono and its bold, whose every character is 602 thousandths of an em
// wide), as a word processor exports a long resume; nullopt when the fonts
// are not installed.
inline std::optional<std::string> pdf_with_embedded_fonts(int pages) {
  std::vector<std::string> fonts;
  std::vector<std::string> more;
  const std::string widths = "[" + [] {
    std::string all;
    for (int code = 32; code <= 126; ++code) all += "602 ";
    return all;
  }() + "]";
  for (const char* file : {kMonospaceFont, kMonospaceBoldFont}) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    const std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = fonts.empty() ? "DejaVuSansMono" : "DejaVuSansMono-Bold";
    // Objects 5 and 6 are the regular font's descriptor and program, 7 and 8 the bold's.
    const std::size_t descriptor = 5 + 2 * fonts.size();
    fonts.push_back("<< /Type /Font /Subtype /TrueType /BaseFont /" + name + " /FirstChar 32 /LastChar 126 /Widths " +
                    widths + " /Encoding /WinAnsiEncoding /FontDescriptor " + std::to_string(descriptor) + " 0 R >>");
    more.push_back("<< /Type /FontDescriptor /FontName /" + name +
                   " /Flags 33 /FontBBox [-558 -375 718 1028] /ItalicAngle 0 /Ascent 760 /Descent -240 "
                   "/CapHeight 729 /StemV 80 /FontFile2 " + std::to_string(descriptor + 1) + " 0 R >>");
    more.push_back(deflated_stream(deflate_text(program), "/Length1 " + std::to_string(program.size())));
  }
  return pdf_of_deflated_pages(pages, 45, fonts[0], fonts[1], more);
}

}  // namespace testing_support

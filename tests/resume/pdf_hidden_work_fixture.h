// PDF documents of a few kilobytes whose cost to a reader lies beside the
// content it draws: inline image data it skips as the image declares it,
// appearances it builds itself for form fields and notes, fonts it loads
// again for every page and every form drawn, and content of nothing but
// blanks. Each asks seconds to minutes of a reader. Beside them, honest
// documents of the same kinds: a logo, a filled-in form, a note, fonts
// embedded on every page.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "resume/pdf_bomb_fixture.h"
#include "resume/pdf_fixture.h"

namespace testing_support {

// What a page draws, with its resources and the objects they name, numbered
// from 5; any number of pages share them.
inline std::string pdf_of_pages(int pages, const std::string& content, const std::string& resources,
                                const std::vector<std::string>& more = {}, const std::string& page_entries = "",
                                const std::string& catalog_entries = "") {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R " + catalog_entries + " >>", "",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  objects.insert(objects.end(), more.begin(), more.end());
  std::string kids;
  for (int page = 0; page < pages; ++page) {
    kids += std::to_string(objects.size() + 1) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << " + resources +
                      " >> /Contents 3 0 R " + page_entries + " >>");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  return pdf_from_objects(objects);
}

inline const std::string kLineOfText = "BT /F1 12 Tf 72 720 Td (Jane Doe) Tj ET\n";

inline std::string form_object(const std::string& content, const std::string& resources = "") {
  return "<< /Length " + std::to_string(content.size()) +
         " /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << " + resources + " >> >>\nstream\n" +
         content + "\nendstream";
}

// A form holding one inline image that declares side × side grey bytes but
// holds four, drawn draws times: the reader reads what is declared.
inline std::string pdf_of_declared_inline_image(int draws, int side = 46000) {
  std::string draw_all;
  for (int i = 0; i < draws; ++i) draw_all += "/X Do ";
  const std::string side_text = std::to_string(side);
  return pdf_of_pages(
      1, draw_all, "/XObject << /X 5 0 R >>",
      {form_object("BI /W " + side_text + " /H " + side_text + " /BPC 8 /CS /G ID " + std::string(4, '\0') + " EI")});
}

// Inline images whose side × side grey bytes are deflated twice, and which
// say so (/F [/Fl /Fl]): the reader inflates both layers.
inline std::string pdf_of_twice_deflated_inline_images(int images, int side) {
  const std::size_t bytes = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
  const std::string once = deflated_repetition("", std::string(4096, '\0'), bytes / 4096, "");
  const std::string image = "BI /W " + std::to_string(side) + " /H " + std::to_string(side) +
                            " /BPC 8 /CS /G /F [/Fl /Fl] ID " + deflate_text(once) + "\nEI\n";
  std::string content = kLineOfText;
  for (int i = 0; i < images; ++i) content += image;
  return pdf_of_pages(1, content, "/Font << /F1 4 0 R >>");
}

// A small logo as an inline RGB image, deflated once, drawn as a form on
// every page beside a line of text.
inline std::string pdf_of_inline_logo_on_pages(int pages) {
  std::string pixels;
  for (int i = 0; i < 64 * 64; ++i) pixels += std::string{static_cast<char>(i % 256), '\x40', '\x80'};
  return pdf_of_pages(pages, kLineOfText + "/Logo Do", "/Font << /F1 4 0 R >> /XObject << /Logo 5 0 R >>",
                      {form_object("q 64 0 0 64 500 700 cm BI /W 64 /H 64 /BPC 8 /CS /RGB /F /Fl ID " +
                                   deflate_text(pixels) + "\nEI Q")});
}

// lines lines of "x", each written as a line break escape after the first.
inline std::string lines_of_x(int lines) {
  std::string text = "x";
  for (int i = 1; i < lines; ++i) text += "\\nx";
  return text;
}

// One page with a text field of several lines (object 5) that has no
// appearance, its value given, with more fields when asked; the form's
// default font is Helvetica.
inline std::string pdf_of_form_fields(const std::vector<std::string>& fields, const std::string& form_entries = "") {
  std::string references;
  for (std::size_t i = 0; i < fields.size(); ++i) references += std::to_string(5 + i) + " 0 R ";
  return pdf_of_pages(1, kLineOfText, "/Font << /F1 4 0 R >>", fields, "/Annots [" + references + "]",
                      "/AcroForm << /Fields [" + references + "] /DR << /Font << /Helv 4 0 R >> >> " +
                          "/DA (/Helv 0 Tf 0 g) " + form_entries + " >>");
}

inline std::string text_field(const std::string& name, const std::string& value, const std::string& font_size,
                              const std::string& rectangle, int flags = 0) {
  return "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + name + ") /Ff " + std::to_string(flags) + " /Rect [" +
         rectangle + "] /DA (/Helv " + font_size + " Tf 0 g) /V (" + value + ") >>";
}

// A text field of lines lines in a font of a hundredth of a point.
inline std::string pdf_of_multiline_field(int lines) {
  return pdf_of_form_fields({text_field("notes", lines_of_x(lines), "0.01", "0 0 612 792", 1 << 12)});
}

// An application form filled in: names, a date, a choice and a paragraph of
// forty lines in a field that fits its font to the text; the form asks for
// appearances to be made, so none is stored.
inline std::string pdf_of_filled_in_form() {
  std::string paragraph;
  for (int line = 1; line <= 40; ++line) paragraph += "Line " + std::to_string(line) + " of a cover letter\\n";
  return pdf_of_form_fields(
      {text_field("name", "Jane Doe", "10", "72 700 300 720"), text_field("date", "2026-12-14", "10", "72 670 300 690"),
       "<< /Type /Annot /Subtype /Widget /FT /Ch /T (level) /Ff 0 /Rect [72 640 300 660] /DA (/Helv 10 Tf 0 g) "
       "/Opt [(Junior) (Senior) (Lead)] /V (Senior) >>",
       text_field("letter", paragraph, "0", "72 100 540 620", 1 << 12)},
      "/NeedAppearances true");
}

// Notes without an appearance: pages pages each holding notes of the same
// small note, or one page with one note of lines lines.
inline std::string pdf_of_free_text_notes(int pages, int notes) {
  std::string references;
  for (int i = 0; i < notes; ++i) references += "5 0 R ";
  return pdf_of_pages(pages, kLineOfText, "/Font << /F1 4 0 R >>",
                      {"<< /Type /Annot /Subtype /FreeText /Rect [10 10 60 30] /DA (/Helv 8 Tf 0 g) "
                       "/Contents (note) >>",
                       "[" + references + "]"},
                      "/Annots 6 0 R");
}

inline std::string pdf_of_free_text(int lines) {
  return pdf_of_pages(1, kLineOfText, "/Font << /F1 4 0 R >>",
                      {"<< /Type /Annot /Subtype /FreeText /Rect [0 0 612 792] /DA (/Helv 0.01 Tf 0 g) /Contents (" +
                       lines_of_x(lines) + ") >>"},
                      "/Annots [5 0 R]");
}

// A ToUnicode CMap of about bytes bytes, deflated.
inline std::string deflated_cmap(std::size_t bytes) {
  const std::string entry = "1 beginbfchar <41> <0041> endbfchar\n";
  return deflated_stream(deflated_repetition(
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
      "/CMapName /Q def 1 begincodespacerange <00> <FF> endcodespacerange\n",
      entry, bytes / entry.size(), "endcmap CMapName currentdict /CMap defineresource pop end end\n"));
}

// A form showing a letter in a font whose ToUnicode CMap is cmap_bytes
// long, drawn draws times: each drawing loads the font again.
inline std::string pdf_of_form_font_cmap(int draws, std::size_t cmap_bytes) {
  std::string draw_all;
  for (int i = 0; i < draws; ++i) draw_all += "/X Do ";
  return pdf_of_pages(
      1, draw_all, "/XObject << /X 5 0 R >>",
      {form_object("BT /F1 9 Tf (A) Tj ET", "/Font << /F1 6 0 R >>"),
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 7 0 R >>", deflated_cmap(cmap_bytes)});
}

// What makes a font heavy to load: its ToUnicode CMap, its Type 1 program
// or its TrueType program.
enum class HeavyFontPart { ToUnicode, FontFile, FontFile2 };

// Pages sharing one font (object 5) whose part is bytes long decoded: each
// page loads the font again.
inline std::string pdf_of_pages_sharing_font(int pages, HeavyFontPart part, std::size_t bytes) {
  std::vector<std::string> more;
  if (part == HeavyFontPart::ToUnicode) {
    more = {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>", deflated_cmap(bytes)};
  } else {
    const bool type1 = part == HeavyFontPart::FontFile;
    const std::string program = type1 ? deflated_repetition("%!PS-AdobeFont-1.0: Q 001\n", " ", bytes, "")
                                      : deflated_repetition("", std::string(4096, '\0'), bytes / 4096, "");
    more = {std::string("<< /Type /Font /Subtype /") + (type1 ? "Type1" : "TrueType") +
                " /BaseFont /Q /FirstChar 32 /LastChar 32 /Widths [500] /FontDescriptor 6 0 R >>",
            std::string("<< /Type /FontDescriptor /FontName /Q /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0 "
                        "/Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /") +
                (type1 ? "FontFile" : "FontFile2") + " 7 0 R >>",
            deflated_stream(program)};
  }
  return pdf_of_pages(pages, "BT /F1 12 Tf 72 720 Td (Jane Doe) Tj ET", "/Font << /F1 5 0 R >>", more);
}

// A line of text, then bytes bytes of blanks or of one comment.
inline std::string pdf_of_blank_content(std::size_t bytes, bool comment) {
  const std::size_t pieces = bytes / 4096;
  return pdf_page_with_deflated_content(
      deflated_repetition(kLineOfText + (comment ? "%" : ""), std::string(4096, comment ? 'x' : ' '), pieces, "\n"),
      612, 792);
}

}  // namespace testing_support

// Small PDF documents made by the tests: pages of Helvetica lines, a page
// that only draws, so it has no text at all, or a page behind a password.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace testing_support {

// The objects, numbered from 1, as a PDF file whose trailer names object 1
// as the catalog and holds trailer_entries besides.
inline std::string pdf_from_objects(const std::vector<std::string>& objects, const std::string& trailer_entries = "") {
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R" +
         (trailer_entries.empty() ? "" : " " + trailer_entries) + " >>\nstartxref\n" + std::to_string(xref) +
         "\n%%EOF\n";
  return pdf;
}

// One page per element; a page's lines are written top down. A page without
// lines gets a drawn line instead. Lines must not hold "(", ")" or "\".
inline std::string pdf_document(const std::vector<std::vector<std::string>>& pages) {
  std::vector<std::string> objects;
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (std::size_t i = 0; i < pages.size(); ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    std::string content;
    if (pages[i].empty()) {
      content = "72 700 m 300 700 l S";
    } else {
      content = "BT /F1 12 Tf 72 720 Td 16 TL";
      for (const std::string& line : pages[i]) content += " (" + line + ") Tj T*";
      content += " ET";
    }
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                      "/Contents " + std::to_string(5 + 2 * i) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }

  return pdf_from_objects(objects);
}

// A one-page document that needs a password: its standard security handler
// (40-bit RC4) holds check values that the empty user password does not match.
inline std::string password_protected_pdf() {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
      "<< /Length 10 >>\nstream\n0123456789\nendstream",
      "<< /Filter /Standard /V 1 /R 2 /O <" + std::string(64, 'a') + "> /U <" + std::string(64, 'b') +
          "> /P -44 >>",
  };
  const std::string id = "<00112233445566778899aabbccddeeff>";
  return pdf_from_objects(objects, "/Encrypt 5 0 R /ID [" + id + " " + id + "]");
}

}  // namespace testing_support

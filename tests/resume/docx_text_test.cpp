/*
 * Checks the way from a DOCX archive to plain resume text. extract_docx_text is tested alone on
 * small pieces of XML, and docx_resume_text on whole archives that zip_archive builds in memory.
 * docx_text_of folds the text and the error into one string, so accepted and refused archives are
 * compared alike. The last tests hold the reader to its bounds on inflated size and number of
 * entries.
 */
#include "resume/docx_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resume/zip_writer.h"

namespace {

using testing_support::ZipEntry;
using testing_support::ZipMethod;
using testing_support::zip_archive;

// The space that begins the second run must survive for "Jane Doe" to come out, and the &amp;
// shows that references are resolved on this path too.
constexpr const char* kDocument =
    "<?xml version=\"1.0\"?><w:document><w:body>"
    "<w:p><w:r><w:t>Jane</w:t></w:r><w:r><w:t> Doe</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>Engineer &amp; lead</w:t></w:r></w:p></w:body></w:document>";

// What the document text is, or the error, as one text.
std::string docx_text_of(const std::string& archive) {
  Result<std::string> text = resume::docx_resume_text(archive);
  return text ? *text : text.error();
}

TEST(ExtractDocxTextTest, ReducesTheDocumentXmlToLines) {
  // Tabs and breaks inside a paragraph add nothing, and empty paragraphs leave no blank line. The
  // bytes C2 A0 are a non-breaking space in UTF-8, which is trimmed at the ends and becomes a
  // plain space between words. Those literals are split because a and b are hex digits and would
  // otherwise be read as part of the escape.
  const std::pair<const char*, const char*> cases[] = {
      // runs of one paragraph join without a separator
      {"<w:p><w:r><w:t>Jo</w:t></w:r><w:r><w:t>hn</w:t></w:r></w:p>", "John"},
      {"<w:p><w:t>A</w:t></w:p><w:p></w:p><w:p><w:t>B</w:t></w:p>", "A\nB"},
      {"<w:p><w:pPr><w:jc/></w:pPr><w:t>one</w:t><w:tab/><w:t>two</w:t><w:br/></w:p>", "onetwo"},
      // each reference is resolved once, numeric ones not at all
      {"<w:t>&amp;lt;</w:t>", "&lt;"},
      {"<w:t>&lt;b&gt; &quot;q&quot; &apos;s&apos; &amp;</w:t>", "<b> \"q\" 's' &"},
      {"<w:t>it&#8217;s</w:t>", "it&#8217;s"},
      {"<w:t>\xC2\xA0" "a\xC2\xA0" "b\xC2\xA0</w:t>", "a b"},
      {"<w:p><w:t>  first \r\n second\t</w:t></w:p>\r\n<w:p><w:t>third</w:t></w:p>", "first\nsecond\nthird"},
      {"text<unclosed", "text"},
      {"<w:p></w:p><w:p> </w:p>", ""},
  };
  for (const auto& [xml, expected] : cases) EXPECT_EQ(resume::extract_docx_text(xml), expected) << xml;
}

TEST(DocxResumeTextTest, ReadsTheDocumentWhateverItsCompression) {
  for (const ZipMethod method :
       {ZipMethod::Store, ZipMethod::Deflate, ZipMethod::Bzip2, ZipMethod::Lzma, ZipMethod::Xz, ZipMethod::Zstd}) {
    const std::string archive = zip_archive({{"[Content_Types].xml", "<Types/>", ZipMethod::Deflate},
                                             {"word/document.xml", kDocument, method}});
    EXPECT_EQ(docx_text_of(archive), "Jane Doe\nEngineer & lead") << "method " << static_cast<int>(method);
  }
}

TEST(DocxResumeTextTest, RefusesWhatIsNoReadableDocument) {
  // A lone E9 byte followed by "<" is not valid UTF-8, and the document is refused instead of
  // having the byte replaced.
  const std::string invalid_utf8 = "<w:p><w:t>caf\xE9</w:t></w:p>";
  // Entry names are matched by case, so "Word/Document.xml" does not count as the document.
  const std::pair<std::string, std::string> cases[] = {
      {"PK not a zip at all", "Invalid DOCX (zip) file: "},
      {zip_archive({{"word/other.xml", kDocument}}), "DOCX missing document.xml: specified file not found in archive"},
      {zip_archive({{"Word/Document.xml", kDocument}}), "DOCX missing document.xml: specified file not found in archive"},
      {zip_archive({{"word/document.xml", invalid_utf8}}), "Failed to read DOCX XML: stream did not contain valid UTF-8"},
      {zip_archive({{"word/document.xml", "<w:document><w:p/></w:document>"}}), "DOCX contained no readable text"},
  };
  for (const auto& [archive, expected] : cases) {
    const std::string answer = docx_text_of(archive);
    EXPECT_EQ(answer.substr(0, expected.size()), expected) << answer;
  }
}

// A document that inflates past the bound is refused however small the
// archive, and whatever size its headers declare.
TEST(DocxResumeTextTest, RefusesADocumentThatInflatesPastTheBound) {
  // One byte more than the bound, all the same letter, so that it packs into a very small archive.
  const std::string huge(resume::kMaxDocumentBytes + 1, 'a');
  const ZipEntry bombs[] = {
      {"word/document.xml", huge, ZipMethod::Deflate},
      {"word/document.xml", huge, ZipMethod::Bzip2},
      {"word/document.xml", huge, ZipMethod::Deflate, 1000},
  };
  for (const ZipEntry& bomb : bombs) {
    const std::string archive = zip_archive({bomb});
    // This makes sure that the archive itself is small, so the refusal must come from the inflated
    // size.
    ASSERT_LT(archive.size(), 5u * 1024 * 1024);
    const std::string answer = docx_text_of(archive);
    // 25 is the length of the expected prefix; what follows it is left open.
    EXPECT_EQ(answer.substr(0, 25), "Failed to read DOCX XML: ") << answer.substr(0, 200);
  }
}

TEST(DocxResumeTextTest, RefusesAnArchiveOfTooManyEntriesWhereverTheDocumentIs) {
  const auto archive_of = [](std::size_t entries) {
    std::vector<ZipEntry> all{{"word/document.xml", kDocument, ZipMethod::Deflate}};
    // Counting starts at 1 because the document is already the first entry, so the archive holds
    // exactly the number asked for. The document comes first, yet one entry too many still refuses
    // the whole archive.
    for (std::size_t i = 1; i < entries; ++i) all.push_back({"media/" + std::to_string(i), "", ZipMethod::Store});
    return zip_archive(all);
  };
  EXPECT_EQ(docx_text_of(archive_of(resume::kMaxArchiveEntries)), "Jane Doe\nEngineer & lead");
  EXPECT_EQ(docx_text_of(archive_of(resume::kMaxArchiveEntries + 1)), "Invalid DOCX (zip) file: more than 10000 entries");
}

}  // namespace

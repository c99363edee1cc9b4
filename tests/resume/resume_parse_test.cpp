/*
 * Runs the parse_resume_file command on real files in a temporary uploads folder and checks both
 * its reply and what it leaves in the candidate's row. A test writes a file, points candidate 1 at
 * it and calls parse(); the stored path is checked, the extension picks a reader, and the text
 * read is returned and saved as resume_text. For PDFs the expected text comes from running
 * pdftotext on the same file. The row starts with an earlier text, so a failed parse can be shown
 * to leave it alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "candidates/candidate_fixture.h"
#include "resume/pdf_bomb_fixture.h"
#include "resume/pdf_fixture.h"
#include "resume/pdf_heavy_fixture.h"
#include "resume/pdf_hidden_work_fixture.h"
#include "resume/resume_parse.h"
#include "resume/zip_writer.h"
#include "support/captured_output.h"

namespace {

namespace fs = std::filesystem;
using testing_support::error_text;

// These three texts are complete replies, compared word for word, so a change of wording in the
// command has to be repeated here.
constexpr const char* kNoTextLayer =
    "This PDF has no readable text layer (it may be a scan or image export). Paste the resume text manually, or "
    "re-save the PDF with selectable text.";
constexpr const char* kTooLarge =
    "This PDF is too large to read: its content expands beyond what the reader may hold. Paste the resume text "
    "manually, or re-save the PDF and upload it again.";
constexpr const char* kProtected =
    "This PDF is password-protected. Remove the password and upload it again, or paste the resume text manually.";

// What `pdftotext -layout file -` prints.
std::string pdftotext_layout(const fs::path& file) {
  // The single quotes keep blanks in the path together for the shell, so the path itself must not
  // contain a single quote. The final dash sends the text to standard output.
  const std::string command = "pdftotext -layout '" + file.string() + "' -";
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> chunk{};
  // Reads until fread returns 0. Appending by count keeps form feeds and zero bytes, which a C
  // string function could cut short.
  for (std::size_t n; (n = fread(chunk.data(), 1, chunk.size(), pipe.get())) > 0;) out.append(chunk.data(), n);
  return out;
}

class ResumeParseTest : public testing_support::CandidateFixture {
 protected:
  // The row inserted here has to become candidate 1, the id that point_at() and parse() use. The
  // status "rejected" is there to show that parsing does not touch it.
  void SetUp() override {
    CandidateFixture::SetUp();
    insert_candidate("status, resume_text", "'rejected', 'earlier text'");
    fs::create_directories(folder());
  }

  // The only place from which the command accepts a resume; paths that lead elsewhere are treated
  // as no resume.
  fs::path folder() const { return dir.path() / "data" / "uploads" / "resumes"; }

  // Writes a file under the resumes folder and points candidate 1 at it.
  fs::path store(const std::string& name, const std::string& bytes) {
    const fs::path file = dir.write("data/uploads/resumes/" + name, bytes);
    point_at(file.string());
    return file;
  }

  // The path is bound as a parameter, so quotes or an empty string reach the column unchanged. A
  // failed assertion ends this helper but not the test that called it.
  void point_at(const std::string& path) {
    ASSERT_TRUE(connection().execute("UPDATE candidates SET resume_file_path = ?1 WHERE id = 1", {path}));
  }

  // The id is dumped as a JSON string, so whatever is passed arrives as a string argument. The
  // result is the error text, or "<ok: ", the reply's JSON and ">".
  std::string parse(const std::string& id_text = "1") {
    return error_text(testing_support::invoke(dispatcher, "parse_resume_file",
                                              R"({"candidateId":)" + ipc::Json(id_text).dump() + "}"));
  }

  // The reply as the stored text would give it, in the form parse() returns.
  static std::string ok_text(const std::string& text) { return "<ok: " + ipc::Json(text).dump() + ">"; }
};

// An empty expected text means that the right reply is worked out from pdftotext once the file
// exists.
struct ExtensionCase {
  const char* name;
  std::string bytes;
  std::string expected;  // the reply as parse() gives it
};

TEST_F(ResumeParseTest, TheExtensionChoosesTheReader) {
  // The entity in the document must come out decoded, as "Jane & Co".
  const std::string docx = testing_support::zip_archive(
      {{"word/document.xml", "<w:p><w:t>Jane &amp; Co</w:t></w:p>"}});
  const std::string pdf = testing_support::pdf_document({{"Jane Doe", "Engineer"}});
  // Mixed case in the endings shows that case does not matter. The blank text file is a success
  // here, unlike a PDF without text. In "caf\xE9" the bad byte follows three good ones, hence "at
  // byte 3". A leading dot, as in ".bashrc", is no extension, and a bare final dot is reported the
  // same way.
  const ExtensionCase cases[] = {
      {"1_cv.TXT", "plain text\n", ok_text("plain text\n")},
      {"1_cv.Md", "# Jane", ok_text("# Jane")},
      {"1_cv.text", "   ", ok_text("   ")},
      {"1_cv.Docx", docx, ok_text("Jane & Co")},
      {"1_cv.PDF", pdf, ""},  // the text pdftotext -layout prints, checked below
      {"1_cv.txt", "caf\xE9", "Resume is not valid UTF-8 text: invalid utf-8 sequence at byte 3"},
      {"1_old.doc", "\xD0\xCF\x11\xE0",
       "Legacy .doc is not supported. Please upload .docx, .pdf, or .txt, or paste text manually."},
      {"resume.bin", "x", "Unsupported file type '.bin'. Use .pdf, .docx, or .txt."},
      {"1_resume", "x", "Unsupported file type '.'. Use .pdf, .docx, or .txt."},
      {".bashrc", "x", "Unsupported file type '.'. Use .pdf, .docx, or .txt."},
      {"1_cv.", "x", "Unsupported file type '.'. Use .pdf, .docx, or .txt."},
  };
  for (const ExtensionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the text back, since a successful case before this one has replaced it and the failing
    // cases check that it is unchanged.
    sql("UPDATE candidates SET resume_text = 'earlier text'");
    const fs::path file = store(c.name, c.bytes);
    const std::string expected = c.expected.empty() ? ok_text(pdftotext_layout(file)) : c.expected;
    const std::string answer = parse();
    EXPECT_EQ(answer, expected);
    const bool succeeded = answer.starts_with("<ok: ");
    // Strips the 5 characters of "<ok: " and the closing ">", 6 in all. For <ok: "# Jane"> with 14
    // characters this takes 8 from position 5, which is the JSON string "# Jane" with its quotes.
    EXPECT_EQ(column("resume_text"), succeeded ? ipc::Json::parse(answer.substr(5, answer.size() - 6)).get<std::string>()
                                               : "earlier text");
    EXPECT_EQ(column("status"), "rejected");
  }
}

TEST_F(ResumeParseTest, AStoredPathOutsideTheResumesFolderIsNoResume) {
  // The file exists and can be read, so a refusal is due to its place and not to a missing file.
  const fs::path outside = dir.write("outside/secret.txt", "private key");
  // The folder's name begins like the real one. A check that merely compares the start of the path
  // as text would let it through.
  dir.write("data/uploads/resumes-old/1_cv.txt", "old");
  // The link lies inside the folder but its target does not, so the path has to be resolved before
  // it is judged.
  ASSERT_EQ(symlink(outside.c_str(), (folder() / "1_link.txt").c_str()), 0);
  fs::create_directories(folder() / "1_folder.txt");
  ASSERT_EQ(mkfifo((folder() / "1_fifo.txt").c_str(), 0600), 0);  // reading it would block
  // The last entry is a relative name that begins like a command-line option. The folder itself
  // and a directory named like a text file show that being in the right place is not enough: the
  // path must lead to a regular file.
  const std::string paths[] = {
      "",
      "   ",
      outside.string(),
      (folder() / ".." / ".." / ".." / "outside" / "secret.txt").string(),
      (dir.path() / "data" / "uploads" / "resumes-old" / "1_cv.txt").string(),
      (folder() / "1_link.txt").string(),
      (folder() / "1_folder.txt").string(),
      (folder() / "1_missing.txt").string(),
      (folder() / "1_fifo.txt").string(),
      folder().string(),
      "-layout.pdf",
  };
  for (const std::string& path : paths) {
    point_at(path);
    // Every refused path gets the same reply, so it does not reveal whether something exists
    // there.
    EXPECT_EQ(parse(), "No resume file uploaded for this candidate") << path;
  }
  EXPECT_EQ(column("resume_text"), "earlier text");
}

TEST_F(ResumeParseTest, ALinkWithinTheFolderIsReadByItsTarget) {
  store("1_real.txt", "the resume");
  ASSERT_EQ(symlink((folder() / "1_real.txt").c_str(), (folder() / "1_alias.txt").c_str()), 0);
  point_at((folder() / "sub" / ".." / "1_alias.txt").string());
  // A path through "sub/.." can be followed only while sub exists, so the folder must be made
  // before parse() runs. The row may be pointed at the path earlier, as it is just stored text.
  fs::create_directories(folder() / "sub");
  EXPECT_EQ(parse(), ok_text("the resume"));
}

TEST_F(ResumeParseTest, APdfWithoutTextGetsTheAdvice) {
  store("1_scan.pdf", testing_support::pdf_document({{}}));
  testing_support::CapturedOutput captured(stdout);
  const std::string answer = parse();
  const std::string printed = captured.text();
  // The user gets advice while the technical reason goes to the printed log only.
  EXPECT_EQ(answer, kNoTextLayer);
  EXPECT_NE(printed.find("RESUME: PDF extraction failed (PDF contained no extractable text)"), std::string::npos)
      << printed;
  EXPECT_EQ(column("resume_text"), "earlier text");
}

// A PDF whose text cannot be had says why rather than giving the advice for
// scans. The bombs are a megabyte or less and would keep a reader busy for
// seconds to minutes or take gigabytes of memory; the reader counts what
// reading them would cost and refuses them before reading. The refusal comes
// from that count, never from the reading's deadline, whose text differs, nor
// from the reader running out of memory, whose logged reason does.
struct UnreadablePdfCase {
  // Becomes the last part of the test's name, so it must be unique in the table and consist of
  // letters, digits and underscores.
  const char* name;
  // A function rather than the bytes, so that a document is built only when its own test runs and
  // not while the table is being registered.
  std::string (*make)();
  const char* error;
};

// GoogleTest finds this by the argument's type. Without it, the parameter would be shown as raw
// bytes, including pointer values that can change from run to run.
void PrintTo(const UnreadablePdfCase& c, std::ostream* out) { *out << c.name; }

// ResumeParseTest already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in a second copy of that base.
class UnreadablePdfTest : public ResumeParseTest, public ::testing::WithParamInterface<UnreadablePdfCase> {};

TEST_P(UnreadablePdfTest, SaysWhy) {
  store("1_cv.pdf", GetParam().make());
  testing_support::CapturedOutput captured(stdout);
  const std::string answer = parse();
  const std::string printed = captured.text();
  EXPECT_EQ(answer, GetParam().error);
  // The reader's own refusal, not its address-space limit ("Out of memory").
  if (answer == kTooLarge) {
    // The reply alone cannot tell the two causes apart, so the log is checked as well. The
    // password case has a different reply and skips this.
    EXPECT_NE(printed.find("PDF extraction failed (the document is too large)"), std::string::npos) << printed;
  }
  EXPECT_EQ(column("resume_text"), "earlier text");
}

// Makers that take arguments are wrapped in lambdas without captures, since only those convert to
// the plain function pointer in the case. The last argument turns each case's name into its test
// name.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreadablePdfTest,
    ::testing::Values(UnreadablePdfCase{"graphics_state_bomb", testing_support::pdf_of_graphics_state_bomb,
                                        kTooLarge},
                      UnreadablePdfCase{"text_bomb", testing_support::pdf_of_text_bomb, kTooLarge},
                      UnreadablePdfCase{"form_bomb", testing_support::pdf_of_form_bomb, kTooLarge},
                      UnreadablePdfCase{"annotation_bomb", testing_support::pdf_of_annotation_bomb, kTooLarge},
                      UnreadablePdfCase{"nested_forms", [] { return testing_support::pdf_of_nested_forms(12, 8); },
                                        kTooLarge},
                      UnreadablePdfCase{"text_in_form", testing_support::pdf_of_text_in_form, kTooLarge},
                      UnreadablePdfCase{"crowded_line", [] { return testing_support::pdf_of_crowded_line(6000); },
                                        kTooLarge},
                      UnreadablePdfCase{"declared_inline_image",
                                        [] { return testing_support::pdf_of_declared_inline_image(3); }, kTooLarge},
                      UnreadablePdfCase{"twice_deflated_inline_images",
                                        [] { return testing_support::pdf_of_twice_deflated_inline_images(4, 16384); },
                                        kTooLarge},
                      UnreadablePdfCase{"field_of_tiny_lines",
                                        [] { return testing_support::pdf_of_multiline_field(60000); }, kTooLarge},
                      UnreadablePdfCase{"note_of_tiny_lines", [] { return testing_support::pdf_of_free_text(90000); },
                                        kTooLarge},
                      UnreadablePdfCase{"notes_by_the_thousand",
                                        [] { return testing_support::pdf_of_free_text_notes(26, 9000); }, kTooLarge},
                      UnreadablePdfCase{"form_font_cmap",
                                        [] { return testing_support::pdf_of_form_font_cmap(400, 8 << 20); }, kTooLarge},
                      UnreadablePdfCase{"page_font_type1_program",
                                        [] {
                                          // 64 << 20 is 67,108,864, which still fits a 32-bit int,
                                          // as does the 250 << 20 = 262,144,000 further down.
                                          return testing_support::pdf_of_pages_sharing_font(
                                              100, testing_support::HeavyFontPart::FontFile, 64 << 20);
                                        },
                                        kTooLarge},
                      UnreadablePdfCase{"content_of_blanks",
                                        [] { return testing_support::pdf_of_blank_content(250 << 20, false); },
                                        kTooLarge},
                      UnreadablePdfCase{"password", testing_support::password_protected_pdf, kProtected}),
    [](const ::testing::TestParamInfo<UnreadablePdfCase>& info) { return std::string(info.param.name); });

TEST_F(ResumeParseTest, PdfTextInMemoryEqualsTheConverterText) {
  const std::string pdf = testing_support::pdf_document({{"Jane Doe", "   Senior   Engineer"}, {"Page two"}});
  const fs::path file = store("1_cv.pdf", pdf);
  // The reader gets the bytes only; the stored file is there for pdftotext. Equality covers the
  // runs of blanks in the second line, which the layout mode decides.
  Result<std::string> text = resume::pdf_text_in_memory(pdf);
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, pdftotext_layout(file));
  // Guards against both sides agreeing on a text that lacks the second page.
  EXPECT_NE(text->find("Page two"), std::string::npos);
}

// Documents that are heavy but harmless read as pdftotext reads them: a page
// of 5 MiB of drawing beside its text, a drawn logo on every page, and a long
// document in embedded fonts.
TEST_F(ResumeParseTest, HeavyButHarmlessPdfsReadLikeTheConverter) {
  struct Heavy {
    const char* name;
    // Empty when the document cannot be built because the fonts it embeds are absent.
    std::optional<std::string> pdf;
    const char* last_words;
  };
  const Heavy documents[] = {
      {"1_drawing.pdf", testing_support::pdf_of_drawing_beside_text(), "Senior Engineer"},
      {"1_logo.pdf", testing_support::pdf_of_logo_on_pages(60), "Page 60"},
      {"1_fonts.pdf", testing_support::pdf_with_embedded_fonts(186), "Page 186 line 45"},
  };
  for (const auto& [name, pdf, last_words] : documents) {
    if (!pdf) {
      // Counts as a failure without ending the test, so the remaining documents are still tried.
      ADD_FAILURE() << name << ": the DejaVu fonts it embeds are not installed";
      continue;
    }
    const fs::path file = store(name, *pdf);
    const std::string expected = pdftotext_layout(file);
    // Makes sure the converter got to the end of the document. Otherwise two texts cut short in
    // the same way would pass as equal.
    ASSERT_NE(expected.find(last_words), std::string::npos) << name;
    EXPECT_EQ(parse(), ok_text(expected)) << name;
  }
}

TEST_F(ResumeParseTest, AFileLargerThanAnyUploadIsNotRead) {
  // The limit is inclusive: 5 * 1024 * 1024 = 5,242,880 bytes are read in full, and one byte more
  // is refused. The second store() replaces the file under the same name.
  store("1_cv.txt", std::string(5 * 1024 * 1024, 'a'));
  EXPECT_EQ(parse(), ok_text(std::string(5 * 1024 * 1024, 'a')));
  store("1_cv.txt", std::string(5 * 1024 * 1024 + 1, 'a'));
  EXPECT_EQ(parse(), "Failed to read resume file: larger than 5 MiB");
}

TEST_F(ResumeParseTest, FailuresBeforeReadingComeFirst) {
  // No file is stored in this test, yet the replies speak of the id and the candidate, so both are
  // settled before the path is looked at.
  EXPECT_EQ(parse("x1"), "Invalid session_id: x1");
  EXPECT_EQ(parse("99"), "Failed to fetch candidate 99: Query returned no rows");
}

TEST_F(ResumeParseTest, ACandidateDeletedBeforeTheUpdateIsNotFound) {
  // Must come before the trigger is created only for clarity of order: the trigger fires on
  // resume_text, while this sets resume_file_path.
  store("1_cv.txt", "text");
  // The UPDATE then finds no row to change, as when the row went meanwhile.
  sql("CREATE TRIGGER vanish BEFORE UPDATE OF resume_text ON candidates BEGIN SELECT RAISE(IGNORE); END");
  // RAISE(IGNORE) drops the change to the row without raising an error, so the statement itself
  // succeeds. The command can notice the loss only from the number of rows changed.
  EXPECT_EQ(parse(), "Candidate 1 not found");
}

}  // namespace

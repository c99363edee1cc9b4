// What the reader refuses before it reads any text: a document whose content,
// forms counted as often as they are drawn, or whose laid-out characters pass
// a limit. Small limits stand in for the real ones, so each document is a few
// hundred bytes; each pair of cases differs in what must be counted.
#include "resume/pdf_reading_cost.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "resume/bounded_process.h"
#include "resume/pdf_fixture.h"
#include "resume/pdf_heavy_fixture.h"
#include "resume/pdf_hidden_work_fixture.h"
#include "resume/pdf_layout_text.h"
#include "resume/pdf_layout_work_fixture.h"
#include "support/temp_dir.h"

namespace {

using resume::PdfReadingLimits;

// Builds the body of a stream object without its number, which follows from its place in the list
// given to one_page. /Length is taken from the content itself, so a caller can change the content
// without upsetting the object; entries lets the same helper serve plain page content and forms.
std::string stream(const std::string& content, const std::string& entries = "") {
  return "<< /Length " + std::to_string(content.size()) + " " + entries + " >>\nstream\n" + content + "\nendstream";
}

// The form carries resources of its own, so any font or form it names must be listed here and not
// on the page. References in resources are plain object numbers: the caller must keep them in step
// with the order of the objects it passes to one_page.
std::string form(const std::string& content, const std::string& resources = "") {
  return stream(content, "/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << " + resources + " >>");
}

// The number of times sets the cost of most documents below, since it decides how often a form is
// drawn or a graphics state is set. Zero times gives an empty string.
std::string repeated(const std::string& piece, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += piece;
  return all;
}

// One page, object 3, drawing content (object 4) with resources; further
// objects are numbered from 5.
std::string one_page(const std::string& content, const std::string& resources,
                     const std::vector<std::string>& more = {}, const std::string& page_entries = "/Contents 4 0 R") {
  // Position is object number: the first entry is object 1, the catalog, and the content comes
  // fourth. An entry put in before the end would shift the numbers that the page, the catalog and
  // every caller write out by hand.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << " + resources + " >> " + page_entries +
          " >>",
      stream(content),
  };
  // Appended after the four fixed objects, so more[0] is object 5, more[1] is object 6 and so on.
  objects.insert(objects.end(), more.begin(), more.end());
  return testing_support::pdf_from_objects(objects);
}

// A thousand tokens of drawing that shows nothing.
const std::string kDrawing = repeated("q Q ", 500);
// One byte a letter in a simple font, so the character limits below can be checked by hand: a form
// of this text drawn 30 times shows 3000 characters, drawn 50 times 5000, on either side of a
// limit of 4000.
const std::string kHundredLetters(100, 'x');

// The page itself holds only two tokens a drawing, so the cost lies in the form: about 1000 tokens
// drawn once, which fits a limit of 4000, and about 8000 drawn eight times, which does not. The
// file has the one form object in both cases.
std::string form_drawn(int times) { return one_page(repeated("/X Do ", times), "/XObject << /X 5 0 R >>", {form(kDrawing)}); }

// Object 5 draws object 6 eight times, which draws object 7 eight times, so kDrawing runs 8 × 8 =
// 64 times, some 64000 tokens. Multiplying at one level only would give about 8000 and slip under
// the limit of 20000; the refusal needs the counts of both levels multiplied.
std::string forms_nested_three_deep() {
  return one_page("/X Do", "/XObject << /X 5 0 R >>",
                  {form(repeated("/Y Do ", 8), "/XObject << /Y 6 0 R >>"),
                   form(repeated("/Z Do ", 8), "/XObject << /Z 7 0 R >>"), form(kDrawing)});
}

// An array of contents may name a stream more than once, and each naming is drawn again: three
// times a thousand tokens. The two cases that use it bracket that sum, passing at 4000 and failing
// at 3000, so counting the stream once by its object number would show up.
std::string contents_naming_one_stream_three_times() {
  return one_page(kDrawing, "", {}, "/Contents [4 0 R 4 0 R 4 0 R]");
}

// Object 6 is a trivial appearance of two tokens and object 7 a costly one of a thousand, while
// the page content is empty, so the result tells which appearance was counted. The appearances
// argument is either a reference or a dictionary of states, and state is the /AS entry that picks
// one, or nothing. The page entries repeat /Contents because passing them replaces the default.
std::string annotation_with_appearance(const std::string& appearances, const std::string& state) {
  return one_page("", "", {"<< /Type /Annot /Subtype /Widget /Rect [0 0 10 10] /AP << /N " + appearances + " >> " +
                               state + " >>",
                           form("q Q"), form(kDrawing)},
                  "/Contents 4 0 R /Annots [5 0 R]");
}

// The mask's group is form 5, and the page never paints anything: setting the graphics state is
// all that can bring the form's cost in. Set eight times, it comes to about 8000 tokens against a
// limit of 4000.
std::string soft_mask_set(int times) {
  return one_page(repeated("/G gs ", times), "/ExtGState << /G << /SMask << /S /Luminosity /G 5 0 R >> >> >>",
                  {form(kDrawing)});
}

// The form has a font in its own resources, object 6, because the page lists only the form. A
// hundred characters are shown at each drawing, so the total grows with the drawings while the
// text in the file stays the same.
std::string text_form_drawn(int times) {
  return one_page(repeated("/X Do ", times), "/XObject << /X 5 0 R >>",
                  {form("BT /F1 9 Tf (" + kHundredLetters + ") Tj ET", "/Font << /F1 6 0 R >>"),
                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

// Two hundred bytes of text in a font of the given subtype.
std::string text_in_font(const std::string& subtype) {
  // The two cases differ in /Subtype alone. The same 200 bytes make 100 characters when a
  // composite font takes two bytes for each, and 200 in a simple font, so a limit of 150 falls
  // between them.
  return one_page("BT /F1 9 Tf (" + kHundredLetters + kHundredLetters + ") Tj ET", "/Font << /F1 5 0 R >>",
                  {"<< /Type /Font /Subtype /" + subtype + " /BaseFont /Helvetica >>"});
}

// Object 5 names itself in its resources and draws itself twice, so following each drawing would
// double the work at every level without end. The case expects acceptance under the default
// limits, which needs the recursion to be cut short.
std::string form_drawing_itself() {
  return one_page("/X Do", "/XObject << /X 5 0 R >>", {form("/X Do /X Do", "/XObject << /X 5 0 R >>")});
}

// One row of the table. The name also becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores, as GoogleTest demands.
struct CostCase {
  const char* name;
  // A plain function pointer, so a row takes a function without arguments as it is and wraps the
  // others in a lambda that captures nothing. The document is built when its test runs, not when
  // the table is set up.
  std::string (*make)();
  PdfReadingLimits limits;
  bool accepted;
};

// GoogleTest finds this overload by the argument's type and prints the name; otherwise a failure
// would show the raw bytes of the struct.
void PrintTo(const CostCase& c, std::ostream* out) { *out << c.name; }

class PdfReadingCostTest : public ::testing::TestWithParam<CostCase> {};

TEST_P(PdfReadingCostTest, RefusesWhatPassesALimit) {
  // Measures the document from memory; no file is written and no reader is started.
  const Result<resume::PdfReadingCost> cost = resume::measure_pdf_reading_cost(GetParam().make(), GetParam().limits);
  if (GetParam().accepted) {
    // The streamed message is evaluated only when the expectation fails, so error() is not called
    // on a result that holds a cost.
    EXPECT_TRUE(cost) << cost.error();
  } else {
    // Must be an ASSERT: it leaves the test before the next line asks an accepted result for its
    // error.
    ASSERT_FALSE(cost);
    // Compares the reason as well, so a document that merely fails to open does not pass for one
    // refused by a limit.
    EXPECT_EQ(cost.error(), resume::kPdfContentTooLarge);
  }
}

// Sets this limit alone and leaves the others at their defaults, so a refusal in a small document
// can be laid to the limit the row names.
PdfReadingLimits work(std::uint64_t content_work) { return {.content_work = content_work}; }
PdfReadingLimits characters(std::uint64_t count) { return {.characters = count}; }
// Two pages of 100 characters give 100² + 100² = 20000, within the limit of 30000; the same 200
// characters on one page give 200² = 40000, past it.
PdfReadingLimits crowding(std::uint64_t sum_of_squares) { return {.crowding = sum_of_squares}; }

// Rows mostly come in pairs that share a limit and differ in one thing: the number of drawings,
// the state chosen, the font's subtype or the spread over pages. A changed limit must still fall
// between the two costs of its pair, or one of them stops testing anything.
INSTANTIATE_TEST_SUITE_P(
    Table, PdfReadingCostTest,
    ::testing::Values(
        CostCase{"form_drawn_once", [] { return form_drawn(1); }, work(4000), true},
        CostCase{"form_counted_each_time_drawn", [] { return form_drawn(8); }, work(4000), false},
        CostCase{"nested_forms_multiply", forms_nested_three_deep, work(20000), false},
        CostCase{"one_content_stream_thrice", contents_naming_one_stream_three_times, work(4000), true},
        CostCase{"one_content_stream_thrice_past_the_limit", contents_naming_one_stream_three_times, work(3000),
                 false},
        CostCase{"annotation_appearance_counted", [] { return annotation_with_appearance("7 0 R", ""); }, work(1000),
                 false},
        CostCase{"annotation_state_picks_its_appearance",
                 [] { return annotation_with_appearance("<< /On 6 0 R /Off 7 0 R >>", "/AS /On"); }, work(1000), true},
        CostCase{"annotation_without_state_counts_every_appearance",
                 [] { return annotation_with_appearance("<< /On 6 0 R /Off 7 0 R >>", ""); }, work(1000), false},
        CostCase{"soft_mask_set_once", [] { return soft_mask_set(1); }, work(4000), true},
        CostCase{"soft_mask_counted_each_time_set", [] { return soft_mask_set(8); }, work(4000), false},
        CostCase{"text_of_a_form_drawn_thirty_times", [] { return text_form_drawn(30); }, characters(4000), true},
        CostCase{"text_of_a_form_drawn_fifty_times", [] { return text_form_drawn(50); }, characters(4000), false},
        CostCase{"two_bytes_a_character_in_a_composite_font", [] { return text_in_font("Type0"); }, characters(150),
                 true},
        CostCase{"one_byte_a_character_in_a_simple_font", [] { return text_in_font("Type1"); }, characters(150),
                 false},
        CostCase{"characters_spread_over_pages",
                 [] { return testing_support::pdf_document({{kHundredLetters}, {kHundredLetters}}); }, crowding(30000),
                 true},
        CostCase{"characters_crowding_one_page",
                 [] { return testing_support::pdf_document({{kHundredLetters, kHundredLetters}}); }, crowding(30000),
                 false},
        CostCase{"form_drawing_itself_is_drawn_once", form_drawing_itself, PdfReadingLimits{}, true}),
    [](const ::testing::TestParamInfo<CostCase>& info) { return std::string(info.param.name); });

// Under the real limits: documents whose cost lies beside the content they
// draw, each of which keeps a reader busy for seconds to minutes, and honest
// documents of the same kinds, which must still be read.
struct HiddenWorkCase {
  // Like CostCase but without limits of its own, since these rows are all measured under the
  // defaults.
  const char* name;
  std::string (*make)();
  bool accepted;
};

void PrintTo(const HiddenWorkCase& c, std::ostream* out) { *out << c.name; }

class PdfHiddenWorkTest : public ::testing::TestWithParam<HiddenWorkCase> {};

TEST_P(PdfHiddenWorkTest, IsCountedUnderTheRealLimits) {
  // The empty braces stand for default limits, so a change to those defaults can turn rows of this
  // table either way.
  const Result<resume::PdfReadingCost> cost = resume::measure_pdf_reading_cost(GetParam().make(), {});
  if (GetParam().accepted) {
    EXPECT_TRUE(cost) << cost.error();
  } else {
    ASSERT_FALSE(cost);
    EXPECT_EQ(cost.error(), resume::kPdfContentTooLarge);
  }
}

using testing_support::HeavyFontPart;
// Sizes given with it are decoded sizes, counted anew at each loading: 100 pages sharing a 64 MiB
// font program make 6400 MiB, while 40 pages sharing one of 400 KiB make under 16 MiB.
constexpr std::size_t kMiB = std::size_t{1} << 20;

// Costly and honest rows often share a builder and differ in size: 1000 triangles painted 20 times
// against 50 painted twice. Some pairs pin down what is charged. 8000 runs on one line are
// refused, yet 16000 over 60 lines, about 267 each, are accepted. On the same slant, 8000
// characters are refused with a spacing of 0.3 and accepted with 0. A program of 20000 operators
// is refused when painted 200 times by sh, but accepted as a pattern filling 200 paths.
INSTANTIATE_TEST_SUITE_P(
    Table, PdfHiddenWorkTest,
    ::testing::Values(
        HiddenWorkCase{"inline_image_declaring_more_than_it_holds",
                       [] { return testing_support::pdf_of_declared_inline_image(3); }, false},
        HiddenWorkCase{"inline_image_deflated_twice",
                       [] { return testing_support::pdf_of_twice_deflated_inline_images(1, 16384); }, false},
        HiddenWorkCase{"inline_logo_on_every_page", [] { return testing_support::pdf_of_inline_logo_on_pages(60); },
                       true},
        HiddenWorkCase{"field_of_tiny_lines", [] { return testing_support::pdf_of_multiline_field(60000); }, false},
        HiddenWorkCase{"note_of_tiny_lines", [] { return testing_support::pdf_of_free_text(90000); }, false},
        HiddenWorkCase{"notes_by_the_thousand", [] { return testing_support::pdf_of_free_text_notes(26, 9000); },
                       false},
        HiddenWorkCase{"form_filled_in", testing_support::pdf_of_filled_in_form, true},
        HiddenWorkCase{"a_few_notes", [] { return testing_support::pdf_of_free_text_notes(3, 5); }, true},
        HiddenWorkCase{"form_font_with_a_large_cmap_drawn_often",
                       [] { return testing_support::pdf_of_form_font_cmap(400, 8 * kMiB); }, false},
        HiddenWorkCase{
            "pages_sharing_a_font_with_a_large_cmap",
            [] { return testing_support::pdf_of_pages_sharing_font(500, HeavyFontPart::ToUnicode, 8 * kMiB); }, false},
        HiddenWorkCase{
            "pages_sharing_a_large_type1_program",
            [] { return testing_support::pdf_of_pages_sharing_font(100, HeavyFontPart::FontFile, 64 * kMiB); }, false},
        HiddenWorkCase{
            "pages_sharing_a_large_truetype_program",
            [] { return testing_support::pdf_of_pages_sharing_font(100, HeavyFontPart::FontFile2, 64 * kMiB); }, false},
        HiddenWorkCase{
            "pages_sharing_fonts_of_usual_size",
            [] { return testing_support::pdf_of_pages_sharing_font(40, HeavyFontPart::FontFile2, 400 * 1024); }, true},
        HiddenWorkCase{"content_of_blanks", [] { return testing_support::pdf_of_blank_content(250 * kMiB, false); },
                       false},
        HiddenWorkCase{"content_of_one_comment", [] { return testing_support::pdf_of_blank_content(250 * kMiB, true); },
                       false},
        HiddenWorkCase{"drawing_beside_text", testing_support::pdf_of_drawing_beside_text, true},
        // Layout and drawing whose cost is not in the bytes: characters set
        // apart on one line by their spacing or a slant, runs crowding one
        // line, shadings worked out at every paint, long shared paths and
        // an object stream of thousands of notes.
        HiddenWorkCase{"characters_spaced_apart_on_one_line",
                       [] { return testing_support::pdf_of_spaced_string(8000, 1, "0.05", "0.05"); }, false},
        HiddenWorkCase{"spaced_lines_on_many_pages",
                       [] { return testing_support::pdf_of_spaced_string(2000, 16, "0.05", "0.05"); }, false},
        HiddenWorkCase{
            "characters_on_a_slant",
            [] { return testing_support::pdf_of_spaced_string(8000, 1, "1", "0.3", "0.06 0.06 -0.001 0.001 20 20"); },
            false},
        HiddenWorkCase{
            "characters_set_close_on_a_slant",
            [] { return testing_support::pdf_of_spaced_string(8000, 1, "1", "0", "0.06 0.06 -0.001 0.001 20 20"); },
            true},
        HiddenWorkCase{"runs_crowding_one_line", [] { return testing_support::pdf_of_runs_on_lines(8000, 1); }, false},
        HiddenWorkCase{"mesh_painted_often", [] { return testing_support::pdf_of_painted_mesh(1000, 20); }, false},
        HiddenWorkCase{"program_shading_painted_often",
                       [] { return testing_support::pdf_of_painted_program_shading(20000, 200); }, false},
        HiddenWorkCase{"paths_filled_with_a_program_pattern_cost_nothing",
                       [] { return testing_support::pdf_of_paths_filled_with_program_pattern(20000, 200); }, true},
        HiddenWorkCase{"ink_sharing_a_long_path",
                       [] { return testing_support::pdf_of_annotations_sharing_path("Ink", 50000, 20, false); }, false},
        HiddenWorkCase{"polygons_sharing_a_long_path",
                       [] { return testing_support::pdf_of_annotations_sharing_path("Polygon", 20000, 50, false); },
                       false},
        HiddenWorkCase{"notes_packed_in_one_object_stream",
                       [] { return testing_support::pdf_of_notes_in_object_stream(9000); }, false},
        HiddenWorkCase{"letter_spaced_headings", [] { return testing_support::pdf_of_spaced_string(40, 3, "12", "3"); },
                       true},
        HiddenWorkCase{"runs_in_a_grid", [] { return testing_support::pdf_of_runs_on_lines(16000, 60); }, true},
        HiddenWorkCase{"words_placed_one_by_one", [] { return testing_support::pdf_of_words_placed_one_by_one(5); },
                       true},
        HiddenWorkCase{"letters_placed_one_by_one",
                       [] { return testing_support::pdf_of_letters_placed_one_by_one(5); }, true},
        HiddenWorkCase{"small_mesh_painted_twice", [] { return testing_support::pdf_of_painted_mesh(50, 2); }, true},
        HiddenWorkCase{"gradient_program_painted_a_few_times",
                       [] { return testing_support::pdf_of_painted_program_shading(40, 5); }, true},
        HiddenWorkCase{"gradient_pattern_filling_a_few_paths",
                       [] { return testing_support::pdf_of_paths_filled_with_program_pattern(40, 5); }, true},
        HiddenWorkCase{"ink_signatures_with_appearances",
                       [] { return testing_support::pdf_of_annotations_sharing_path("Ink", 500, 3, true); }, true},
        HiddenWorkCase{"notes_in_an_object_stream", [] { return testing_support::pdf_of_notes_in_object_stream(300); },
                       true}),
    [](const ::testing::TestParamInfo<HiddenWorkCase>& info) { return std::string(info.param.name); });

// The honest neighbours of the shapes above are read, and read as
// `pdftotext -layout` reads them.
TEST(PdfReadingCostHonestTest, HonestLayoutsReadLikeTheConverter) {
  // Same builders as the accepted rows above, mostly at the same sizes; the grid is cut from 16000
  // runs to 2000. Each name serves as file name and failure label, so it must be unique.
  const std::vector<std::pair<const char*, std::string>> documents = {
      {"letter_spaced_headings", testing_support::pdf_of_spaced_string(40, 3, "12", "3")},
      {"runs_in_a_grid", testing_support::pdf_of_runs_on_lines(2000, 60)},
      {"words_placed_one_by_one", testing_support::pdf_of_words_placed_one_by_one(5)},
      {"letters_placed_one_by_one", testing_support::pdf_of_letters_placed_one_by_one(5)},
      {"characters_set_close_on_a_slant",
       testing_support::pdf_of_spaced_string(8000, 1, "1", "0", "0.06 0.06 -0.001 0.001 20 20")},
      {"small_mesh_painted_twice", testing_support::pdf_of_painted_mesh(50, 2)},
      {"gradient_pattern_filling_a_few_paths", testing_support::pdf_of_paths_filled_with_program_pattern(40, 5)},
      {"ink_signatures_with_appearances", testing_support::pdf_of_annotations_sharing_path("Ink", 500, 3, true)},
      {"notes_in_an_object_stream", testing_support::pdf_of_notes_in_object_stream(300)},
  };
  const testing_support::TempDir folder;
  for (const auto& [name, pdf] : documents) {
    const std::string file = folder.write(std::string(name) + ".pdf", pdf).string();
    // The final "-" sends the text to standard output, where the outcome captures it. The test
    // needs pdftotext to be installed: without it the assertion below fails, it does not skip.
    const Result<resume::ProcessOutcome> converter =
        resume::run_bounded_process({"pdftotext", "-layout", file, "-"}, resume::ProcessLimits{});
    // The result is tested before it is dereferenced, as it may hold an error in place of an
    // outcome. A failure here ends the whole test, leaving later documents unchecked.
    ASSERT_TRUE(converter && converter->succeeded()) << name;
    // Reads the same bytes that were written to the file, so any difference comes from the reading
    // and not from the document.
    const Result<std::string> text = resume::pdf_text_in_memory(pdf);
    ASSERT_TRUE(text) << name << ": " << text.error();
    // An exact comparison, so spaces, line breaks and the form feeds between pages count too.
    // Being an EXPECT, it reports a mismatch and goes on to the next document.
    EXPECT_EQ(*text, converter->standard_output) << name;
  }
}

// Bytes that cannot be opened must give a message of their own, distinct from kPdfContentTooLarge,
// so a caller can tell a broken document from a costly one. The wording is compared literally and
// has to change here along with the code that produces it.
TEST(PdfReadingCostOpenTest, SaysWhenTheBytesAreNoDocument) {
  const Result<resume::PdfReadingCost> cost = resume::measure_pdf_reading_cost("not a pdf", {});
  ASSERT_FALSE(cost);
  EXPECT_EQ(cost.error(), "the document could not be opened");
}

}  // namespace

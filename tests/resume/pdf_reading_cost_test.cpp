// What the reader refuses before it reads any text: a page, or a document,
// that draws more than the limits. Small limits stand in for the real ones,
// so each case is a few hundred bytes.
#include <gtest/gtest.h>

#include <string>

#include "resume/pdf_bomb_fixture.h"
#include "resume/pdf_fixture.h"
#include "resume/pdf_page_content.h"

namespace {

using resume::PdfContentLimits;

// What pdf_document draws for a page with the one line "x".
const std::size_t kOneLinePage = std::string("BT /F1 12 Tf 72 720 Td 16 TL (x) Tj T* ET").size();

// One page whose content is an array naming the same 1,000-byte stream three times.
std::string page_drawing_one_stream_three_times() {
  std::string content;
  for (int i = 0; i < 250; ++i) content += "q Q ";
  return testing_support::pdf_from_objects({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [4 0 R 4 0 R 4 0 R] >>",
      "<< /Length 1000 >>\nstream\n" + content + "\nendstream",
  });
}

struct ContentCase {
  const char* name;
  std::string (*make)();
  PdfContentLimits limits;
  bool accepted;
};

void PrintTo(const ContentCase& c, std::ostream* out) { *out << c.name; }

class PdfContentSizeTest : public ::testing::TestWithParam<ContentCase> {};

TEST_P(PdfContentSizeTest, RefusesWhatPassesALimit) {
  const Result<void> checked = resume::check_pdf_content_size(GetParam().make(), GetParam().limits);
  if (GetParam().accepted) {
    EXPECT_TRUE(checked) << checked.error();
  } else {
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error(), resume::kPdfContentTooLarge);
  }
}

// One page drawing bytes of "q Q ", deflated.
template <std::size_t bytes>
std::string deflated_page() {
  return testing_support::pdf_page_with_deflated_content(
      testing_support::deflated_repetition("", "q Q ", bytes / 4, ""), 612, 792);
}

std::string two_one_line_pages() { return testing_support::pdf_document({{"x"}, {"x"}}); }

INSTANTIATE_TEST_SUITE_P(
    Table, PdfContentSizeTest,
    ::testing::Values(
        ContentCase{"deflated_at_the_page_limit", deflated_page<4000>, {4000, 1 << 20}, true},
        ContentCase{"deflated_past_the_page_limit", deflated_page<4004>, {4000, 1 << 20}, false},
        ContentCase{"parts_add_up", page_drawing_one_stream_three_times, {3000, 1 << 20}, true},
        ContentCase{"parts_add_up_past_the_limit", page_drawing_one_stream_three_times, {2999, 1 << 20}, false},
        ContentCase{"pages_at_the_document_limit", two_one_line_pages, {kOneLinePage, 2 * kOneLinePage}, true},
        ContentCase{"pages_past_the_document_limit", two_one_line_pages, {kOneLinePage, 2 * kOneLinePage - 1},
                    false}),
    [](const ::testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

TEST(PdfContentSizeOpenTest, SaysWhenTheBytesAreNoDocument) {
  const Result<void> checked = resume::check_pdf_content_size("not a pdf", {});
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error(), "the document could not be opened");
}

}  // namespace

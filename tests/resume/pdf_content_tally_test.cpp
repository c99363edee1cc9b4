// The content scanner's counts on small streams written out: what a lexer
// would make of strings, names and inline images, and the same counts
// however the stream arrives in pieces.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "resume/pdf_content_tally.h"

namespace {

using resume::ContentScanner;
using resume::ContentTally;
using Names = std::map<std::string, std::uint64_t>;

ContentTally tally_in_pieces(const std::string& content, std::size_t piece) {
  ContentScanner scanner;
  for (std::size_t at = 0; at < content.size(); at += piece) scanner.feed(std::string_view(content).substr(at, piece));
  scanner.finish();
  return scanner.tally();
}

struct TallyCase {
  const char* name;
  std::string content;
  std::uint64_t tokens;
  Names shown_bytes;
  Names xobjects_drawn = {};
  Names states_set = {};
  std::uint64_t shading_fills = 0;
};

void PrintTo(const TallyCase& c, std::ostream* out) { *out << c.name; }

class ContentTallyTest : public ::testing::TestWithParam<TallyCase> {};

TEST_P(ContentTallyTest, CountsAsALexerReads) {
  const TallyCase& c = GetParam();
  for (const std::size_t piece : {c.content.size() + 1, std::size_t{1}, std::size_t{3}}) {
    const ContentTally tally = tally_in_pieces(c.content, piece);
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    EXPECT_EQ(tally.bytes, c.content.size());
    EXPECT_EQ(tally.tokens, c.tokens);
    EXPECT_EQ(tally.shown_bytes, c.shown_bytes);
    EXPECT_EQ(tally.xobjects_drawn, c.xobjects_drawn);
    EXPECT_EQ(tally.states_set, c.states_set);
    EXPECT_EQ(tally.shading_fills, c.shading_fills);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContentTallyTest,
    ::testing::Values(
        TallyCase{"operators_and_operands", "q 1 0 0 1 72.5 -3 cm Q", 9, {}},
        TallyCase{"text_before_and_after_a_font",
                  "BT (ab) Tj /F1 12 Tf (cde) Tj [(fg) -250 (h)] TJ 1 2 (i) \" (j) ' ET",
                  21,
                  {{"", 2}, {"F1", 8}}},
        // Nested parentheses are text; escapes count as the byte they stand
        // for, a backslash before a line end as nothing.
        TallyCase{"escapes_and_nesting", "/F1 9 Tf (a(b)c\\)\\101\\7x\\\\\\\nz) Tj", 5, {{"F1", 11}}},
        TallyCase{"hex_text", "/F2 9 Tf <00 41 004> Tj <<>> pop", 8, {{"F2", 4}}},
        TallyCase{"comments_are_not_tokens", "% (not text) Tj\nq % /X Do\rQ", 2, {}},
        TallyCase{"names_decoded", "/A#20b Do /Logo Do /Logo Do /GS1 gs /Sh sh", 10, {},
                  {{"A b", 1}, {"Logo", 2}}, {{"GS1", 1}}, 1},
        TallyCase{"a_name_is_an_operand_of_its_operator_only", "/X q Do /Y Do", 5, {}, {{"Y", 1}}},
        // Image data runs to white space, "EI" and a byte that ends the
        // keyword; "EIx" or an "EI" within other bytes does not end it.
        TallyCase{"inline_image_data_skipped", "BI /W 2 /H 1 ID (\x01" "EIx)EI)( EI /X Do", 9, {}, {{"X", 1}}},
        TallyCase{"text_cut_off_at_the_end", "(abc", 1, {}}),
    [](const ::testing::TestParamInfo<TallyCase>& info) { return std::string(info.param.name); });

}  // namespace

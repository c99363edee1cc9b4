// The content scanner's counts on small streams written out: what a lexer
// would make of strings, names and inline images, and the same counts
// however the stream arrives in pieces.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

// What a reader must read to skip an inline image is what its dictionary
// declares, once more for each filter; and how many runs of text the shown
// strings make: a "TJ" array's strings join unless a wide gap parts them.
struct DeclaredCase {
  const char* name;
  std::string content;
  std::uint64_t image_bytes;
  std::uint64_t text_runs;
};

void PrintTo(const DeclaredCase& c, std::ostream* out) { *out << c.name; }

class DeclaredWorkTest : public ::testing::TestWithParam<DeclaredCase> {};

TEST_P(DeclaredWorkTest, CountsWhatTheReaderIsAskedFor) {
  for (const std::size_t piece : {GetParam().content.size() + 1, std::size_t{1}}) {
    const ContentTally tally = tally_in_pieces(GetParam().content, piece);
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    EXPECT_EQ(tally.image_bytes, GetParam().image_bytes);
    EXPECT_EQ(tally.text_runs, GetParam().text_runs);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeclaredWorkTest,
    ::testing::Values(
        DeclaredCase{"grey_image_holding_less_than_declared", "BI /W 1000 /H 3000 /BPC 8 /CS /G ID abcd EI", 3000000,
                     0},
        DeclaredCase{"rows_rounded_up_to_whole_bytes",
                     "BI /Width 3 /Height 2 /BitsPerComponent 1 /ColorSpace "
                     "/DeviceRGB ID \x01\x02 EI",
                     4, 0},
        DeclaredCase{"a_mask_takes_one_bit", "BI /W 16 /H 4 /IM true /BPC 1 ID 01234567 EI", 8, 0},
        DeclaredCase{"each_filter_reads_it_again",
                     "BI /W 10 /H 10 /CS /CMYK /BPC 8 /F [/Fl /A85] /DP [null null] ID "
                     "x EI BI /W 10 /H 10 /CS /RGB /BPC 8 /F /Fl ID x EI",
                     1200 + 600, 0},
        DeclaredCase{
            "indexed_and_named_spaces",
            "BI /W 10 /H 1 /CS [/I /RGB 1 <000000ffffff>] /BPC 8 ID x EI BI /W 10 /H 1 /CS /CS0 /BPC 8 ID x EI",
            10 + 320, 0},
        DeclaredCase{"image_data_named_like_a_key_is_data", "BI /W 1 /H 1 /CS /G /BPC 8 ID /W EI (a) Tj", 1, 1},
        DeclaredCase{"kerned_strings_make_one_run", "[(Wo) -30 (rk) 12 (ing)] TJ (next) Tj (and) ' ", 0, 3},
        DeclaredCase{"wide_gaps_part_runs", "[(a) -250 (b) 300 (c) -199 (d)] TJ [] TJ", 0, 3},
        DeclaredCase{"strings_of_other_operators_are_no_runs", "(a) (b) 3 d0 [(c) (d)] 0 d", 0, 0}),
    [](const ::testing::TestParamInfo<DeclaredCase>& info) { return std::string(info.param.name); });

// Where shown text lands and how many pieces a reader's layout makes of it:
// the lines follow the text and current matrices, and a string's characters
// are pieces of their own when their spacing or a slant sets them apart.
struct Piece {
  bool vertical;
  std::int64_t band;
  std::uint64_t pieces;
  auto operator<=>(const Piece&) const = default;
};

struct LineCase {
  const char* name;
  std::string content;
  std::vector<Piece> lines;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class LinePiecesTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinePiecesTest, PlacesEachPieceOnItsLine) {
  for (const std::size_t piece : {GetParam().content.size() + 1, std::size_t{1}}) {
    std::vector<Piece> lines;
    for (const auto& [key, pieces] : tally_in_pieces(GetParam().content, piece).line_pieces) {
      lines.push_back({key.vertical, key.band, pieces.pieces});
    }
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    EXPECT_EQ(lines, GetParam().lines);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinePiecesTest,
    ::testing::Values(
        LineCase{"runs_on_two_lines",
                 "BT /F1 10 Tf 72 700 Td (ab) Tj (cd) Tj 0 -20 Td (ef) Tj ET",
                 {{false, 340, 1}, {false, 350, 2}}},
        LineCase{"spacing_of_a_third_of_an_em_sets_characters_apart",
                 "BT /F1 10 Tf 3 Tc (abcd) Tj 0.5 Tc 0 100 Td (efgh) Tj ET",
                 {{false, 0, 4}, {false, 50, 1}}},
        LineCase{"matrix_saved_and_restored",
                 "q 1 0 0 1 0 100 cm BT /F1 10 Tf (a) Tj ET Q BT /F1 10 Tf (b) Tj ET",
                 {{false, 0, 1}, {false, 50, 1}}},
        LineCase{"wide_gaps_part_an_array", "BT /F1 10 Tf [(a) -50 (b) -150 (c)] TJ ET", {{false, 0, 2}}},
        LineCase{"slanted_text_is_set_apart_by_its_spacing_alone",
                 "BT /F1 10 Tf 0.7 0.7 -0.7 0.7 0 0 Tm (abc) Tj 2 Tc (def) Tj ET",
                 {{false, 0, 4}}},
        LineCase{"upright_text_lines_up_by_abscissa", "BT /F1 10 Tf 0 1 -1 0 300 100 Tm (ab) Tj ET", {{true, 150, 1}}},
        LineCase{"quotes_move_to_the_next_line",
                 "BT /F1 10 Tf 14 TL 0 100 Td (a) Tj (b) ' 0 3 (cd) \" ET",
                 {{false, 36, 2}, {false, 43, 1}, {false, 50, 1}}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });


/*
 * Checks the functions that turn a model's JSON reply and stored score text into plain values:
 * string lists, category scores with notes, single scores, decision words and a round's overall
 * score. Each test runs a table of inputs through one reader and compares the result, with the
 * input or case name printed on failure. The tables share no state, so rows can be added in any
 * order. The common rule is that unusable input gives a fallback instead of an error: an empty
 * list, score 3, an empty note, "No" or no value.
 */
#include "reports/report_readers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {


struct StringListCase {
  std::string name;
  std::string value;
  std::size_t limit;
  std::vector<std::string> items;
};

TEST(StringListTest, KeepsTheFirstNonBlankStringsTrimmed) {
  const std::vector<StringListCase> cases = {
      {"blanks and other types are skipped", R"(["a", " ", 3, null, {"b": 1}, "\u00A0b\t"])", 5, {"a", "b"}},
      {"the limit counts kept items only", R"(["", "a", "b", "c", "d", "e", "f", "g"])", 5, {"a", "b", "c", "d", "e"}},
      {"a smaller limit", R"(["a", "b", "c"])", 2, {"a", "b"}},
      {"empty array", "[]", 5, {}},
      {"a string is not a list", R"("a, b")", 5, {}},
      {"an object is not a list", R"({"0": "a"})", 5, {}},
      {"null", "null", 5, {}},
      {"a number", "4", 5, {}},
  };
  for (const StringListCase& c : cases) {
    EXPECT_EQ(reports::string_list(nlohmann::json::parse(c.value), c.limit), c.items) << c.name;
  }
}

// An object lacking the member and a value that is not an object end the same way. The array does
// have an element at index 0, but "0" is looked up as a member name and finds nothing.
TEST(StringListTest, AnAbsentMemberGivesNoItems) {
  EXPECT_TRUE(reports::string_list(reports::member_or_null(nlohmann::json::parse(R"({"a": ["x"]})"), "b"), 5).empty());
  EXPECT_TRUE(reports::string_list(reports::member_or_null(nlohmann::json::parse(R"(["x"])"), "0"), 5).empty());
}

struct ReportCategoryCase {
  std::string name;
  std::string reply;
  int score;
  std::string note;
};

TEST(CategoryScoreTest, ReadsScoreAndNoteOfTheTechnicalCategory) {
  // Zero and negative numbers differ: 0 is a non-negative integer and is clamped to 1, while -2 is
  // not accepted as a score and gives 3. For the note, the presence of the member decides, not its
  // usefulness: a null note still keeps rationale from being read.
  const std::vector<ReportCategoryCase> cases = {
      {"object with score and padded note", R"({"technical": {"score": 4, "note": "  ok \n"}})", 4, "ok"},
      {"score 0 becomes 1", R"({"technical": {"score": 0, "note": " ok "}})", 1, "ok"},
      {"score above 5 becomes 5", R"({"technical": {"score": 9}})", 5, ""},
      {"a bare integer is the score", R"({"technical": 4})", 4, ""},
      {"a bare 0 becomes 1", R"({"technical": 0})", 1, ""},
      {"score held in a string", R"({"technical": {"score": "4"}})", 3, ""},
      {"a bare string", R"({"technical": "4"})", 3, ""},
      {"score written with a fraction", R"({"technical": {"score": 4.0}})", 3, ""},
      {"score 4.5", R"({"technical": {"score": 4.5}})", 3, ""},
      {"negative score", R"({"technical": {"score": -2}})", 3, ""},
      {"negative bare integer", R"({"technical": -1})", 3, ""},
      {"object without score", R"({"technical": {"note": "n"}})", 3, "n"},
      {"note taken from rationale without note", R"({"technical": {"score": 4, "rationale": " r "}})", 4, "r"},
      {"a null note hides rationale", R"({"technical": {"score": 4, "note": null, "rationale": "r"}})", 4, ""},
      {"a number note is empty", R"({"technical": {"score": 2, "note": 5}})", 2, ""},
      {"category missing", R"({"communication": {"score": 5}})", 3, ""},
      {"category null", R"({"technical": null})", 3, ""},
      {"reply not an object", R"([{"technical": 5}])", 3, ""},
  };
  for (const ReportCategoryCase& c : cases) {
    const reports::ReportCategoryScore category = reports::category_score(nlohmann::json::parse(c.reply), "technical");
    EXPECT_EQ(category.score, c.score) << c.name;
    EXPECT_EQ(category.note, c.note) << c.name;
  }
}

TEST(ReplyScoreTest, TakesNonNegativeIntegersClampedToOneToFive) {
  // 18446744073709551615 is the largest unsigned 64-bit value. It must be clamped before it is
  // narrowed to int, since narrowing first would typically give -1 and the result would not be 5.
  const std::vector<std::pair<std::string, int>> cases = {
      {"7", 5}, {"0", 1}, {"1", 1}, {"5", 5}, {"18446744073709551615", 5}, {"4.0", 3}, {"-2", 3},
      {"\"4\"", 3}, {"{\"score\": 4}", 3}, {"null", 3}, {"true", 3},
  };
  for (const auto& [value, score] : cases) {
    // Held in a variable because the reader takes a pointer to the value.
    const nlohmann::json parsed = nlohmann::json::parse(value);
    EXPECT_EQ(reports::reply_score(&parsed), score) << value;
  }
  // A null pointer gives the same 3 as a JSON null.
  EXPECT_EQ(reports::reply_score(nullptr), 3);
}

TEST(NormalizedDecisionTest, MapsSpokenDecisionsToTheFourStoredWords) {
  // Matching ignores case and outer whitespace and treats hyphens and underscores as spaces, so "
  // strong-YES\t" is read as "strong yes". Beyond that the whole phrase must match: the doubled
  // space in "strong  yes" and the mark in "yes!" both end in "No", as does anything unknown.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" strong-YES\t", "Strong Yes"},
      {"Strong Yes", "Strong Yes"},
      {"strong_yes", "Strong Yes"},
      {"Strong Hire", "Strong Yes"},
      {"strong-hire", "Strong Yes"},
      {"yes", "Yes"},
      {"HIRE", "Yes"},
      {"Hire", "Yes"},
      {"strong no", "Strong No"},
      {"Strong-No", "Strong No"},
      {"Strong No Hire", "Strong No"},
      {"strong_no_hire", "Strong No"},
      {"no hire", "No"},
      {"No-Hire", "No"},
      {"no", "No"},
      {"", "No"},
      {"maybe", "No"},
      {"yes!", "No"},
      {"strong  yes", "No"},
  };
  for (const auto& [spoken, stored] : cases) {
    EXPECT_EQ(reports::normalized_decision(spoken), stored) << spoken;
  }
}

TEST(SessionOverallScoreTest, ReadsOverallThenOverallScore) {
  // A value of the wrong type is passed over, so "4" in quotes lets overall_score supply 3.5. A
  // number that is not positive ends the search instead: overall 0 gives no score even though
  // overall_score is 4.
  const std::vector<std::pair<std::string, std::optional<double>>> cases = {
      {R"({"overall": 4})", 4.0},
      {R"({"overall": 3.5, "overall_score": 2})", 3.5},
      {R"({"overall": "4", "overall_score": 3.5})", 3.5},
      {R"({"overall_score": 2})", 2.0},
      {R"({"overall": 0, "overall_score": 4})", std::nullopt},
      {R"({"overall": -1})", std::nullopt},
      {R"({"overall": "4"})", std::nullopt},
      {R"({"overall": null})", std::nullopt},
      {R"({})", std::nullopt},
      {R"([4])", std::nullopt},
      {"", std::nullopt},
      {"{not json", std::nullopt},
  };
  for (const auto& [stored, score] : cases) {
    sessions::Session session;
    // Text that is empty or not JSON must also come back as no value, without an exception leaving
    // the reader.
    session.final_scores_json = stored;
    EXPECT_EQ(reports::session_overall_score(session), score) << stored;
  }
}

}  // namespace

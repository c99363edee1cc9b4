/*
 * Checks the suggestion made when the planned topics run out. weakest_area_hint picks an area from
 * the question log, or a bank question once the areas are covered, and wrap_up_message builds the
 * closing suggestion around a hint. The two are tested apart, the message with a hint written by
 * hand.
 */
#include "suggestions/wrap_up.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace suggestions {
namespace {

using sessions::QuestionAskedEntry;

// The fixed "asked" makes the entry count; one marked "suggested" leaves its category open.
QuestionAskedEntry asked(const std::string& category) { return {"Q", "asked", "1", "", category}; }

struct HintCase {
  std::string name;
  std::vector<QuestionAskedEntry> log;
  std::vector<std::string> bank;
  std::string hint;
};

const std::vector<QuestionAskedEntry> kAllFour = {asked("coding"), asked("gap_probe"), asked("behavioral"),
                                                  asked("system_design")};

TEST(WrapUp, TheHintIsTheFirstAreaNoAskedQuestionCovered) {
  // The rows also pin the order of areas: with coding and behavioral asked, system design wins
  // although gap_probe is open too. In the second row neither "Coding" nor the suggested "coding"
  // covers coding.
  const std::vector<HintCase> cases = {
      {"coding and behavioral asked", {asked("coding"), asked("behavioral")}, {"Q1"}, "system design"},
      {"only asked entries count, and categories compare exactly",
       {asked("system_design"), asked("Coding"), {"Q", "suggested", "1", "", "coding"}},
       {},
       "coding"},
      {"all four asked: the first bank question", kAllFour, {"Tell me about Kafka.", "Why Go?"},
       "Tell me about Kafka."},
      {"all four asked and no bank", kAllFour, {}, "the candidate's strongest claim"},
  };
  for (const HintCase& c : cases) {
    EXPECT_EQ(weakest_area_hint(c.log, c.bank), c.hint) << c.name;
  }
}

TEST(WrapUp, TheMessageNamesTheHint) {
  const SuggestionResult wrap_up = wrap_up_message("system design");
  EXPECT_EQ(wrap_up.question,
            "You've covered all planned topics. Consider wrapping up or probing deeper on system design.");
  EXPECT_EQ(wrap_up.rationale, "All planned / suggested topics appear covered or blocked.");
  // The hint appears three times: inside the question, here after a prefix, and bare as the focus
  // area.
  EXPECT_EQ(wrap_up.current_topic, "Gap: deepen system design");
  EXPECT_EQ(wrap_up.focus_area, "system design");
  EXPECT_EQ(wrap_up.category, "gap_probe");
  EXPECT_EQ(wrap_up.difficulty, "Review");
  EXPECT_EQ(wrap_up.follow_up_style, "Wrap up or revisit the weakest area");
  EXPECT_TRUE(wrap_up.exhausted);
  EXPECT_EQ(wrap_up.phase, "closing");
  EXPECT_TRUE(wrap_up.expected_answer_traits.empty());
  EXPECT_EQ(wrap_up.pacing_note, "");
}

}  // namespace
}  // namespace suggestions

/*
 * Checks, case by case, which transcripts count as noise rather than speech: blank ones, single
 * characters and a few stock phrases.
 */
#include "speaker/transcript_filter.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* transcript;
  bool filtered;
};

TEST(IsHallucinatedTranscriptTest, FiltersOnlyFillersEmptyAndSingleCharacters) {
  // Outer whitespace and letter case do not matter, but the rest must match a whole phrase: "you"
  // is filtered, "you know" is not, and "..." is while "...." is not. Length counts characters,
  // not bytes, so one Arabic letter is filtered although UTF-8 needs two bytes for it.
  const Case cases[] = {
      {"", true},
      {" \n\t\u00a0", true},
      {"a", true},
      {"  \u0639  ", true},           // one Arabic letter
      {"\u2026", true},               // the ellipsis character
      {".", true},
      {"...", true},
      {"you", true},
      {"You.", true},
      {"  thanks  ", true},
      {"THANKS.", true},
      {"Thank You.", true},
      {"thank you", true},
      {"Please Subscribe", true},
      {"Thanks for watching", true},
      {"thanks for watching.", true},
      {"Thank you for watching", true},
      {"\u3000THANK YOU FOR WATCHING.\u3000", true},
      {"Thank you very much.", false},
      {"thanks!", false},
      {"ok", false},
      {"you know", false},
      {"....", false},
      {"\u0634\u0643\u0631\u0627", false},  // Arabic "thanks" is speech
      {"Th\u0130nk you", false},        // a dotted capital I lower-cases to two characters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(speaker::is_hallucinated_transcript(c.transcript), c.filtered) << "\"" << c.transcript << "\"";
  }
}

}  // namespace

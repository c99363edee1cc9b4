/*
 * Checks the pure functions that sort logged questions by status, recognise mixed Arabic and
 * English text, and warn when one topic dominates. They work on logs built in memory, oldest entry
 * first, with no database involved. Status words must match exactly, while topic categories are
 * normalized before they are compared.
 */
#include "suggestions/question_checks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace suggestions {
namespace {

using sessions::QuestionAskedEntry;

QuestionAskedEntry entry(std::string text, std::string status, std::string category = "") {
  return {std::move(text), std::move(status), "1700000000", "", std::move(category)};
}

std::vector<std::string> texts_of(const std::vector<QuestionAskedEntry>& entries) {
  std::vector<std::string> texts;
  for (const QuestionAskedEntry& e : entries) texts.push_back(e.text);
  return texts;
}

// Q4 and Q8 differ from "asked" by a capital and a leading space. They are neither listed as asked
// nor blocked, so a status is compared as stored, without trimming or lowercasing.
const std::vector<QuestionAskedEntry> kMixedLog = {
    entry("Q1", "asked"),  entry("Q2", "skipped"), entry("Q3", "custom"),    entry("Q4", "Asked"),
    entry("Q5", "ignored"), entry("Q6", "asked"),  entry("Q7", "suggested"), entry("Q8", " asked"),
};

TEST(EntriesByStatus, MatchesTheStatusWordExactlyInLogOrder) {
  EXPECT_EQ(texts_of(entries_by_status(kMixedLog, "asked")), (std::vector<std::string>{"Q1", "Q6"}));
  EXPECT_TRUE(entries_by_status(kMixedLog, "done").empty());
}

TEST(BlockedTexts, LeavesOutSkippedAndMisspelledStatuses) {
  EXPECT_EQ(blocked_texts(kMixedLog), (std::vector<std::string>{"Q1", "Q3", "Q5", "Q6", "Q7"}));
}

TEST(LooksBilingualQuestion, NeedsAnArabicLetterAndAnAsciiLetter) {
  const struct {
    std::string text;
    bool expected;
  } cases[] = {
      {"\u0645\u0627 \u062E\u0628\u0631\u062A\u0643 \u0641\u064A React\u061F", true},
      {"\u0643\u0645 \u0633\u0646\u0629\u061F \u0663 \u0623\u0648 3", false},  // Arabic-Indic and ASCII digits only
      {"What is your experience with Kubernetes?", false},
      {"\u0750 x", true},  // Arabic Supplement
      {"\u08A0 x", true},  // Arabic Extended-A
      {"\u0710 x", false}, // Syriac lies between the Arabic blocks
      {"\u0645\u0627 \u00E9\u00E8", false},  // accented Latin letters are not ASCII
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(looks_bilingual_question(c.text), c.expected) << c.text;
}

const std::string kCodingCheckNote =
    "You have spent several turns on 'coding'. Pivot to a different uncovered must-have or JD-linked claim.";

TEST(DominantTopicPacing, CountsTheNewestFiveAskedCustomOrSuggestedEntriesByCategory) {
  // Three of these five reach the limit: a, b and c all count as coding because " Coding " is
  // trimmed and its case ignored.
  std::vector<QuestionAskedEntry> log = {
      entry("a", "asked", "coding"),  entry("b", "suggested", " Coding "), entry("c", "custom", "coding"),
      entry("d", "asked", "behavioral"), entry("e", "asked", ""),
  };
  EXPECT_EQ(dominant_topic_pacing(log), kCodingCheckNote);

  // A skipped entry takes no slot, so the window is still a to e.
  log.push_back(entry("f", "skipped", "coding"));
  EXPECT_EQ(dominant_topic_pacing(log), kCodingCheckNote);

  // A newer turn pushes the oldest coding entry out of the window.
  log.push_back(entry("g", "asked", "system design"));
  // The window is now b, c, d, e, g with two coding entries. Entry e has no category yet still
  // takes a slot; if it were passed over, a would stay in and coding would again count three.
  EXPECT_EQ(dominant_topic_pacing(log), std::nullopt);
}

TEST(DominantTopicPacing, GivesNoNoteWithoutThreeQualifyingTurnsOnOneTopic) {
  // The second log has four coding entries, but skipped and ignored ones do not count, which
  // leaves two. The third has five qualifying turns, again with two on coding, one short of a
  // note.
  const std::vector<std::vector<QuestionAskedEntry>> logs = {
      {},
      {entry("a", "asked", "coding"), entry("b", "asked", "coding"), entry("c", "skipped", "coding"),
       entry("d", "ignored", "coding")},
      {entry("a", "asked", "coding"), entry("b", "asked", "coding"), entry("c", "asked", "sql"),
       entry("d", "asked", ""), entry("e", "asked", " ")},
  };
  for (const auto& log : logs) EXPECT_EQ(dominant_topic_pacing(log), std::nullopt) << log.size();
}

}  // namespace
}  // namespace suggestions

/*
 * Checks the text digest of a candidate's earlier rounds. A table of cases describes rounds and
 * the expected digest; one routine stores each case's rounds, asks for the digest and compares the
 * text. The table runs twice, once under a locale with a decimal comma, to show that the locale
 * does not change the numbers. A last case rebuilds the sessions table to force a read failure and
 * checks the error text.
 */
#include "sessions/previous_sessions.h"

#include <gtest/gtest.h>

#include "candidates/candidate_fixture.h"
#include "support/comma_decimal_locale.h"

namespace {

// One round row; finished, unarchived and unscored unless a case says otherwise.
struct Round {
  // The setters below return the object itself, so a case can chain just the fields that differ
  // from the defaults.
  explicit Round(std::int64_t round_number = 1) : number(round_number) {}
  Round& scores(std::string json) { final_scores_json = std::move(json); return *this; }
  Round& decided(std::string text) { decision = std::move(text); return *this; }
  Round& summarised(std::string text) { summary = std::move(text); return *this; }
  Round& transcript_summarised(std::string text) { transcript_summary = std::move(text); return *this; }
  Round& ai_summarised(std::string text) { ai_summary_text = std::move(text); return *this; }
  // An empty completed_at, not a NULL, is what marks a round as unfinished.
  Round& open() { completed_at.clear(); return *this; }
  Round& archived() { archived_at = "2025-03-02 10:00:00"; return *this; }
  // Not a stored column: it makes the routine pass this row's id as the one to leave out.
  Round& left_out() { excluded = true; return *this; }

  std::int64_t number;
  std::string final_scores_json = "{}";
  std::string decision;
  std::string summary;
  std::string transcript_summary;
  std::string ai_summary_text;
  std::string completed_at = "2025-03-01 10:00:00";
  std::string archived_at;
  bool excluded = false;
};

struct DigestCase {
  std::string name;
  std::vector<Round> rounds;
  std::string digest;
};

// Repeats whole pieces, so a character of several bytes is never split.
std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Takes two bytes in UTF-8, so character and byte limits give different results: 700 characters
// are 1400 bytes, while a cut at 700 bytes would keep only 350 letters.
const std::string kArabicLetter = "\u0628";

// Both 3.75 and 3.25 are exact in binary, so they are true ties: the even last digit turns them
// into 3.8 and 3.2. A score counts only as a number under "overall" in a top-level object; a
// string, an array or broken JSON gives "unscored". A summary is taken from the stored one first,
// then the transcript's, then the AI text.
const std::vector<DigestCase> kDigestCases = {
    {"tie 3.75 rounds up to the even digit",
     {Round(2).scores(R"({"overall":3.75})").decided("Yes").summarised("Strong SQL")},
     "Round 2 \u00B7 3.8/5 \u00B7 Yes\nStrong SQL"},
    {"tie 3.25 rounds down to the even digit", {Round().scores(R"({"overall":3.25})")}, "Round 1 \u00B7 3.2/5"},
    {"integer overall keeps one decimal", {Round().scores(R"({"overall":4,"technical":5})")}, "Round 1 \u00B7 4.0/5"},
    {"empty scores object", {Round().summarised("Calm")}, "Round 1 \u00B7 unscored\nCalm"},
    {"overall held as a string", {Round().scores(R"({"overall":"4.5"})")}, "Round 1 \u00B7 unscored"},
    {"scores that are not JSON", {Round().scores("4.5/5")}, "Round 1 \u00B7 unscored"},
    {"scores that are an array", {Round().scores(R"([{"overall":4}])")}, "Round 1 \u00B7 unscored"},
    {"summary cut at 700 characters, not bytes", {Round().summarised(" " + repeated(kArabicLetter, 1000) + " ")},
     "Round 1 \u00B7 unscored\n" + repeated(kArabicLetter, 700)},
    {"summary of spaces adds no line", {Round().decided("No").summarised("   ")}, "Round 1 \u00B7 unscored \u00B7 No"},
    {"blank decision is left out, a padded one kept as stored", {Round(1).decided(" \t"), Round(2).decided(" Maybe ")},
     "Round 1 \u00B7 unscored\nRound 2 \u00B7 unscored \u00B7  Maybe "},
    {"transcript summary stands in for an empty stored summary",
     {Round().transcript_summarised("From transcript").ai_summarised("From AI")},
     "Round 1 \u00B7 unscored\nFrom transcript"},
    {"AI summary text is the last resort", {Round().ai_summarised("From AI")}, "Round 1 \u00B7 unscored\nFrom AI"},
    {"rounds in number order, open, archived and excluded ones left out",
     {Round(3).summarised("third"), Round(1).summarised("first"), Round(2).open(), Round(4).archived(),
      Round(5).left_out()},
     "Round 1 \u00B7 unscored\nfirst\nRound 3 \u00B7 unscored\nthird"},
    {"excluding the only finished round", {Round().left_out()}, "No previous completed sessions"},
    {"no rounds at all", {}, "No previous completed sessions"},
};

class PreviousSessionsTest : public testing_support::CandidateFixture {
 protected:
  // Kept in the fixture so that the fixture for the comma locale, which derives from it, runs the
  // very same table.
  void expect_digests();
};

// Stores the rounds in the order listed, which need not be number order, so the digest has to do
// the sorting. A failed ASSERT returns from this routine and skips the remaining cases, while a
// wrong digest lets them go on.
void PreviousSessionsTest::expect_digests() {
  for (const DigestCase& c : kDigestCases) {
    SCOPED_TRACE(c.name);
    // Each case has its own candidate, so rows left by earlier cases stay out of its digest.
    const std::int64_t candidate_id = insert_candidate();
    std::optional<std::int64_t> excluded;
    for (const Round& round : c.rounds) {
      Result<std::int64_t> inserted = connection().execute(
          "INSERT INTO sessions (candidate_id, session_number, final_scores_json, decision, previous_session_summary, "
          "transcript_summary, ai_summary_text, completed_at, archived_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
          {candidate_id, round.number, round.final_scores_json, round.decision, round.summary, round.transcript_summary,
           round.ai_summary_text, round.completed_at, round.archived_at});
      ASSERT_TRUE(inserted) << inserted.error();
      // Must be read before the next insert changes it. One id is all the digest call accepts, so
      // a second excluded round in a case would replace the first.
      if (round.excluded) excluded = connection().last_insert_rowid();
    }
    Result<std::string> digest = sessions::previous_sessions_summary(connection(), candidate_id, excluded);
    ASSERT_TRUE(digest) << digest.error();
    EXPECT_EQ(*digest, c.digest);
  }
}

TEST_F(PreviousSessionsTest, DigestOfFinishedRounds) { expect_digests(); }

// The digest is the same text whatever the user's locale: "3.8/5", never "3,8/5".
class PreviousSessionsUnderCommaDecimalLocaleTest : public PreviousSessionsTest {
 protected:
  void SetUp() override {
    PreviousSessionsTest::SetUp();
    // Entered after the base set-up, so only the work of the case itself runs under the comma
    // locale.
    german_.enter();
  }

  testing_support::CommaDecimalLocale german_;
};

TEST_F(PreviousSessionsUnderCommaDecimalLocaleTest, DigestOfFinishedRounds) { expect_digests(); }

TEST_F(PreviousSessionsTest, UnreadableSummaryFailsWithItsCause) {
  // An earlier version let ai_summary_text be NULL; with both other summaries
  // empty the digest has no text to read.
  sql("DROP TABLE sessions");
  // Columns without NOT NULL, so that the row below can hold a NULL summary text.
  sql("CREATE TABLE sessions (id INTEGER PRIMARY KEY, candidate_id INTEGER, session_number INTEGER, "
      "final_scores_json TEXT, decision TEXT, previous_session_summary TEXT, transcript_summary TEXT, "
      "ai_summary_text TEXT, completed_at TEXT, archived_at TEXT)");
  const std::int64_t candidate_id = insert_candidate();
  // NULLIF turns the two empty summaries into NULL, and COALESCE then falls through to
  // ai_summary_text, which is NULL too. The value 'done' shows that a completed_at need not be a
  // date for the round to count as finished.
  sql("INSERT INTO sessions VALUES (1, " + std::to_string(candidate_id) + ", 1, '{}', '', '', '', NULL, 'done', '')");
  Result<std::string> digest = sessions::previous_sessions_summary(connection(), candidate_id, std::nullopt);
  ASSERT_FALSE(digest);
  // The index counts from zero, so 3 is the fourth column of the query, and the column is named by
  // its whole expression.
  EXPECT_EQ(digest.error(), "Failed to read previous sessions: Invalid column type Null at index: 3, name: "
                            "COALESCE(NULLIF(previous_session_summary, ''), NULLIF(transcript_summary, ''), "
                            "ai_summary_text)");
}

}  // namespace

/*
 * Reads and writes the questions_asked_json column of a round against the fixture's database. A
 * table of stored texts is loaded one by one, and each result is either turned back into JSON text
 * for comparison or checked for its error text. The save test loads a log, appends to it and reads
 * the raw column back, so it covers the way from column to entries and back again. The last test
 * asks both functions for a round that does not exist.
 */
#include "sessions/questions_asked.h"

#include <gtest/gtest.h>

#include "json/json.h"
#include "sessions/round_fixture.h"

namespace {

using sessions::QuestionAskedEntry;
using QuestionsAskedTest = testing_support::RoundFixture;

struct QuestionsAskedCase {
  std::string name;
  std::string stored;  // questions_asked_json
  std::string loaded;  // the entries as the writer writes them, or "" when the read fails
  std::string error_part;  // found in the error text after "Invalid questions_asked_json: "
};

// What an entry stored with text and status alone looks like once written again: the three keys
// that were absent come out as empty strings.
const std::string kBare = R"([{"text":"Q1","status":"asked","at":"","rationale":"","category":""}])";

// Only text and status are required. A missing "at" reads as "", but an explicit null is refused,
// so absent and null are not the same here. One bad entry fails the whole read rather than being
// skipped.
const std::vector<QuestionsAskedCase> kReadCases = {
    {"an empty column is the empty log", "", "[]", ""},
    {"a column of white space is the empty log", " \n\t ", "[]", ""},
    {"an empty array", "[]", "[]", ""},
    {"text and status alone", R"([{"text":"Q1","status":"asked"}])", kBare, ""},
    {"every key, in any order",
     R"([{"category":"technical","rationale":"gap","at":"1735000000","status":"suggested","text":"Q1"}])",
     R"([{"text":"Q1","status":"suggested","at":"1735000000","rationale":"gap","category":"technical"}])", ""},
    {"any status text reads", R"([{"text":"Q1","status":"Maybe later"}])",
     R"([{"text":"Q1","status":"Maybe later","at":"","rationale":"","category":""}])", ""},
    {"an extra numeric key is dropped", R"([{"text":"Q1","status":"asked","score":4}])", kBare, ""},
    {"white space after the array", "[{\"text\":\"Q1\",\"status\":\"asked\"}]\n  ", kBare, ""},
    {"status missing", R"([{"text":"Q1"}])", "", "status"},
    {"text missing", R"([{"status":"asked"}])", "", "text"},
    {"at null", R"([{"text":"Q1","status":"asked","at":null}])", "", "null"},
    {"a number where text belongs", R"([{"text":7,"status":"asked"}])", "", "expected a string"},
    {"a repeated key", R"([{"text":"Q1","status":"asked","status":"ignored"}])", "", "duplicate field `status`"},
    {"a second entry spoils the list", R"([{"text":"Q1","status":"asked"},{"text":"Q2"}])", "", "status"},
    {"an object instead of an array", R"({"text":"Q1","status":"asked"})", "", "expected a sequence"},
    {"text after the array", R"([] [])", "", "trailing"},
    {"not JSON", "asked Q1", "", "line 1"},
};

TEST_F(QuestionsAskedTest, ReadingTheLog) {
  for (const QuestionsAskedCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    // The stored text goes into the SQL between single quotes as it is, so a new case must not
    // contain a single quote.
    const std::int64_t id = open_round("questions_asked_json", "'" + c.stored + "'");
    const Result<std::vector<QuestionAskedEntry>> loaded = sessions::load_questions_asked(connection(), id);
    // An empty string can mark a failed read because even an empty log is written as "[]".
    if (c.loaded.empty()) {
      ASSERT_FALSE(loaded);
      // rfind with position 0 matches only at the start, so this is a prefix check.
      EXPECT_EQ(loaded.error().rfind("Invalid questions_asked_json: ", 0), 0u) << loaded.error();
      EXPECT_NE(loaded.error().find(c.error_part), std::string::npos) << loaded.error();
    } else {
      ASSERT_TRUE(loaded) << loaded.error();
      EXPECT_EQ(json::to_text(*loaded), c.loaded);
    }
  }
}

TEST_F(QuestionsAskedTest, SavingRewritesTheWholeLogWithAllFiveKeys) {
  const std::int64_t id = open_round("questions_asked_json", R"('[{"text":"Q1","status":"asked","score":4}]')");
  Result<std::vector<QuestionAskedEntry>> log = sessions::load_questions_asked(connection(), id);
  ASSERT_TRUE(log) << log.error();
  // Arabic letters and double quotes together: the expected text below keeps the letters as they
  // are and escapes only the quotes.
  log->push_back({"\u0633\u0624\u0627\u0644 \"two\"", "suggested", "1735000030", "gap", "technical"});
  ASSERT_TRUE(sessions::save_questions_asked(connection(), id, *log));
  // The first entry was stored with a score and without three of the keys. After one load and save
  // the score is gone and the three keys are present.
  EXPECT_EQ(round(id, "questions_asked_json")[0],
            R"([{"text":"Q1","status":"asked","at":"","rationale":"","category":""},)"
            "{\"text\":\"\u0633\u0624\u0627\u0644 \\\"two\\\"\",\"status\":\"suggested\",\"at\":\"1735000030\","
            R"("rationale":"gap","category":"technical"}])");

  // Saving no entries writes "[]", not the empty text that the reader would also accept.
  ASSERT_TRUE(sessions::save_questions_asked(connection(), id, {}));
  EXPECT_EQ(round(id, "questions_asked_json")[0], "[]");
}

TEST_F(QuestionsAskedTest, AMissingRoundIsAnError) {
  const Result<void> saved = sessions::save_questions_asked(connection(), 404, {{"Q1", "asked", "", "", ""}});
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "Session 404 not found");

  const Result<std::vector<QuestionAskedEntry>> loaded = sessions::load_questions_asked(connection(), 404);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), "Failed to load questions_asked for session 404: Query returned no rows");
}

}  // namespace

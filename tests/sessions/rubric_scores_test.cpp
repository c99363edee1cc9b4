/*
 * Checks saving and listing of rubric ratings, mostly through the commands save_rubric_score and
 * get_session_rubric_scores, with direct SQL on interview_scores to see what was really stored. A
 * save passes through decoding, then the input checks, then the permission and round checks, and
 * finally the write, which either inserts a row or updates the one with the same round and
 * question text. The tests follow those stages and pin which refusal comes first. Several tests
 * overwrite asked_at by SQL after saving, so that results do not depend on the clock.
 */
#include "sessions/rubric_scores.h"

#include <gtest/gtest.h>

#include "sessions/round_fixture.h"

namespace {

using testing_support::invoke;
using testing_support::rows;
using testing_support::scalar;
using RubricScoresTest = testing_support::RoundFixture;

const std::string kCategoryRefused =
    "Category must be Technical, Communication, Culture Fit, Leadership, or Problem Solving";

// save_rubric_score's arguments; extra adds or replaces members.
std::string rating(std::int64_t session_id, const std::string& question, const std::string& category, int score,
                   const ipc::Json& extra = ipc::Json::object()) {
  ipc::Json args = {{"sessionId", session_id}, {"questionText", question}, {"category", category}, {"score", score}};
  // Members of extra win over the typed parameters, which lets a test send values the signature
  // cannot hold: a score of 4 with extra {"score": 4.5} is sent as 4.5.
  args.update(extra);
  return args.dump();
}

struct CategoryCase {
  std::string sent;
  std::string stored;  // "" when refused
};

// Outer whitespace, including a no-break space, is trimmed, case is ignored and a single hyphen or
// underscore between words counts as a space. A few variants such as "Cultural" are accepted too.
// Inner runs are not collapsed, so "culture  fit" and "problem--solving" are refused, and outer
// underscores are not trimmed.
TEST_F(RubricScoresTest, CategoriesAreReadLoosely) {
  const CategoryCase cases[] = {
      {" Culture_Fit ", "Culture Fit"},
      {"problem-solving", "Problem Solving"},
      {"PROBLEM_SOLVING", "Problem Solving"},
      {"Communications", "Communication"},
      {"communication", "Communication"},
      {"Cultural", "Culture Fit"},
      {"culture", "Culture Fit"},
      {"\u00A0Technical\n", "Technical"},
      {"LeaderShip", "Leadership"},
      {"culture  fit", ""},
      {"tech", ""},
      {"", ""},
      {"   ", ""},
      {"_technical_", ""},
      {"problem--solving", ""},
      {"\u0130technical", ""},
  };
  const std::int64_t id = open_round();
  int question = 0;
  for (const CategoryCase& c : cases) {
    SCOPED_TRACE("'" + c.sent + "'");
    // Each case needs its own question text, since a repeated one would re-rate the earlier row
    // instead of adding one, and the lookup below finds the row by this text.
    const std::string text = "Question " + std::to_string(++question);
    if (c.stored.empty()) {
      EXPECT_EQ(fails("save_rubric_score", rating(id, text, c.sent, 3)), kCategoryRefused);
    } else {
      EXPECT_TRUE(ok("save_rubric_score", rating(id, text, c.sent, 3)).is_null());
      EXPECT_EQ(scalar(connection(), "SELECT category FROM interview_scores WHERE question_text = '" + text + "'"),
                c.stored);
    }
  }
}

struct ScoreRefusalCase {
  std::string name;
  std::string question;
  std::string category;
  int score;
  std::string refusal;
};

// Refused before the lock, so even for a user who may not score and a round
// that does not exist; the first failing check of question, score, category
// wins.
TEST_F(RubricScoresTest, InputIsCheckedBeforeAnyoneOrAnyRound) {
  // Each row breaks one check or shows which of two broken ones is reported. The lowest int is
  // written as a subtraction because 2147483648 does not fit an int literal. The blank question
  // includes an ideographic space, so trimming has to cover more than ASCII.
  const ScoreRefusalCase cases[] = {
      {"score 0", "Q", "Technical", 0, "Rubric score must be between 1 and 5"},
      {"score 6", "Q", "Technical", 6, "Rubric score must be between 1 and 5"},
      {"negative score", "Q", "Technical", -2147483647 - 1, "Rubric score must be between 1 and 5"},
      {"blank question before the score", " \t\u3000", "nonsense", 0, "Question text is required"},
      {"the score before the category", "Q", "nonsense", 9, "Rubric score must be between 1 and 5"},
      {"category", "Q", "nonsense", 5, kCategoryRefused},
      {"a valid rating reaches the permission check", "Q", "Technical", 1,
       "403 Forbidden: interviewer cannot perform score_candidate"},
  };
  // With the permission withdrawn, the one valid row ends in a 403 although round 404 does not
  // exist, which shows that permission is checked before the round is looked up.
  sql("UPDATE role_permissions SET allowed = 0 WHERE user_role = 'interviewer' AND action = 'score_candidate'");
  act_as("interviewer");
  for (const ScoreRefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fails("save_rubric_score", rating(404, c.question, c.category, c.score)), c.refusal);
  }
  EXPECT_EQ(scalar(connection(), "SELECT COUNT(*) FROM interview_scores"), "0");
}

TEST_F(RubricScoresTest, ArgumentsOfTheWrongTypeFailDecoding) {
  const std::int64_t id = open_round();
  // 4294967297 is 2^32 + 1: cut down to 32 bits it would become 1, a valid score, so decoding has
  // to reject it rather than narrow it.
  for (const std::string& args :
       {rating(id, "Q", "Technical", 4, {{"score", 4.5}}), rating(id, "Q", "Technical", 4, {{"sessionId", "1"}}),
        rating(id, "Q", "Technical", 4, {{"score", 4294967297}}), rating(id, "Q", "Technical", 4, {{"rationale", 1}}),
        rating(id, "Q", "Technical", 4, {{"questionText", nullptr}})}) {
    SCOPED_TRACE(args);
    // Only the failure is checked, not its wording.
    EXPECT_FALSE(invoke(dispatcher, "save_rubric_score", args).ok);
  }
  EXPECT_EQ(scalar(connection(), "SELECT COUNT(*) FROM interview_scores"), "0");
}

// The listed rating of question, or null.
ipc::Json listed_rating(const ipc::Json& listed, const std::string& question) {
  for (const ipc::Json& score : listed) {
    if (score["question_text"] == question) return score;
  }
  return nullptr;
}

TEST_F(RubricScoresTest, QuestionsAreKeyedByTheirTrimmedExactText) {
  const std::int64_t id = open_round();
  // A round without ratings lists as an empty array; only a round that does not exist is an error.
  EXPECT_EQ(ok("get_session_rubric_scores", session_arg(id)), ipc::Json::array());

  ok("save_rubric_score", rating(id, "  Explain joins \n", "technical", 1, {{"rationale", "  precise "}}));
  ok("save_rubric_score", rating(id, "explain joins", "technical", 5, {{"rationale", nullptr}}));
  // Trimmed, the first text equals this one, so this save replaces that rating, while the
  // lower-case spelling stays a separate question. Three saves therefore leave two rows. The
  // omitted rationale clears the earlier "precise" instead of keeping it.
  ok("save_rubric_score", rating(id, "Explain joins", "Leadership", 3));

  const ipc::Json listed = ok("get_session_rubric_scores", session_arg(id));
  ASSERT_EQ(listed.size(), 2u);
  const ipc::Json rerated = listed_rating(listed, "Explain joins");
  EXPECT_EQ(rerated["category"], "Leadership");
  EXPECT_EQ(rerated["score"], 3);
  EXPECT_EQ(rerated["rationale"], "");
  EXPECT_EQ(rerated["session_id"], id);
  // The time comes from the clock, so only its format can be checked.
  EXPECT_TRUE(std::regex_match(rerated["asked_at"].get<std::string>(), testing_support::kDatabaseTime));
  EXPECT_EQ(listed_rating(listed, "explain joins")["score"], 5);
  // A rationale sent as null reads back as empty text.
  EXPECT_EQ(scalar(connection(), "SELECT rationale FROM interview_scores WHERE question_text = 'explain joins'"),
            "");
}

TEST_F(RubricScoresTest, ARatingIsARecordInItsKeyOrder) {
  const std::int64_t id = open_round();
  ok("save_rubric_score", rating(id, "Q", "Technical", 4, {{"rationale", "why"}}));
  sql("UPDATE interview_scores SET asked_at = '2025-01-01 10:00:00'");
  const std::string row_id = scalar(connection(), "SELECT id FROM interview_scores");
  // The raw reply text is compared, because comparing parsed JSON would not notice a change in
  // member order. The row id is read back from the table, and the time was fixed above.
  EXPECT_EQ(invoke(dispatcher, "get_session_rubric_scores", session_arg(id)).json,
            R"([{"id":)" + row_id + R"(,"session_id":)" + std::to_string(id) +
                R"(,"question_text":"Q","category":"Technical","score":4,"rationale":"why",)"
                R"("asked_at":"2025-01-01 10:00:00"}])");
}

// Re-rating refreshes asked_at from SQLite's clock; older saves are written
// with fixed times so that the order does not depend on the second the test
// runs in.
TEST_F(RubricScoresTest, ReRatingKeepsTheRowAndMovesItLast) {
  const std::int64_t id = open_round();
  for (const char* question : {"First", "Second", "Third"}) {
    ok("save_rubric_score", rating(id, question, "Technical", 2));
  }
  sql("UPDATE interview_scores SET asked_at = '2025-01-01 10:00:00'");
  // Another spelling of an earlier time: the order compares times, not texts.
  sql("UPDATE interview_scores SET asked_at = '2025-01-01T09:00:00' WHERE question_text = 'Third'");
  // Runs the listing command anew on each call, so it reflects the saves made in between.
  auto order = [&] {
    std::vector<std::string> questions;
    for (const ipc::Json& score : ok("get_session_rubric_scores", session_arg(id))) {
      questions.push_back(score["question_text"]);
    }
    return questions;
  };
  // As text, "2025-01-01T09:00:00" sorts after "2025-01-01 10:00:00", because 'T' is greater than
  // a space; as a time it is an hour earlier, so Third leads. First and Second tie and keep the
  // order they were saved in.
  EXPECT_EQ(order(), (std::vector<std::string>{"Third", "First", "Second"}));

  const std::string first_id =
      scalar(connection(), "SELECT id FROM interview_scores WHERE question_text = 'First'");
  // The padded question trims to "First" and hits the existing row. Its new time is later than the
  // fixed ones, so it moves to the end, while its id and the row count stay the same.
  ok("save_rubric_score", rating(id, " First ", "Communication", 5, {{"rationale", "clearer now"}}));
  EXPECT_EQ(order(), (std::vector<std::string>{"Third", "Second", "First"}));
  EXPECT_EQ(rows(connection(), "SELECT id, category, score, rationale FROM interview_scores "
                               "WHERE question_text = 'First'"),
            (Rows{{first_id, "Communication", "5", "clearer now"}}));
  EXPECT_EQ(scalar(connection(), "SELECT COUNT(*) FROM interview_scores"), "3");
}

TEST_F(RubricScoresTest, WhoMaySaveAndOnWhichRound) {
  // The fixture's starting user gets as far as the insert, where the foreign key rejects round
  // 404. The interviewer below must first be matched against the round, so the same request ends
  // earlier with "Session 404 not found".
  EXPECT_EQ(fails("save_rubric_score", rating(404, "Q", "Technical", 3)),
            "Failed to save rubric score: FOREIGN KEY constraint failed");

  const std::int64_t interviewer = add_user("Ivo", "interviewer");
  const std::int64_t own = open_round("interviewer_id", std::to_string(interviewer));
  const std::int64_t others = open_round("interviewer_id", std::to_string(interviewer + 100));
  become(interviewer);
  EXPECT_EQ(fails("save_rubric_score", rating(others, "Q", "Technical", 3)),
            "403 Forbidden: only the session interviewer or admin may edit this report");
  EXPECT_EQ(fails("save_rubric_score", rating(404, "Q", "Technical", 3)), "Session 404 not found");
  EXPECT_TRUE(ok("save_rubric_score", rating(own, "Q", "Technical", 3)).is_null());
  EXPECT_EQ(scalar(connection(), "SELECT session_id FROM interview_scores"), std::to_string(own));
}

TEST_F(RubricScoresTest, ListingARoundThatDoesNotExistIsAnError) {
  EXPECT_EQ(fails("get_session_rubric_scores", session_arg(404)),
            "Failed to fetch session 404: Query returned no rows");
  act_as("");
  // rfind with position 0 tests for a prefix, leaving the rest of the message open.
  EXPECT_EQ(fails("get_session_rubric_scores", session_arg(open_round())).rfind("403 Forbidden: ", 0), 0u);
}

TEST_F(RubricScoresTest, RatingChangesNeitherTheRoundNorItsCandidateNorTheAudit) {
  const std::int64_t id = open_round();
  const std::vector<std::string> round_before = round(id, "*");
  // Joins both columns into one value, so a change in either shows up in a single comparison.
  const std::string candidate_before = column("session_history_json || total_sessions_count", candidate_id);
  const std::size_t audited = audit().size();
  ok("save_rubric_score", rating(id, "Q", "Technical", 3));
  EXPECT_EQ(round(id, "*"), round_before);
  EXPECT_EQ(column("session_history_json || total_sessions_count", candidate_id), candidate_before);
  EXPECT_EQ(audit().size(), audited);
}

}  // namespace

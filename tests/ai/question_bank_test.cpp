/*
 * Pins down how interview questions are written to JSON and read back in two ways. The strict
 * record reader takes stored text exactly as it stands and names the fault with its line and
 * column. The lenient reader accepts a model's looser shapes: it finds the list, tries several
 * keys for a field, trims, fills in defaults and fails as a whole when one item is unusable. The
 * tests share a fully filled question and a question holding only defaults, and several feed the
 * writer's output straight into a reader. The last test calls the key pickers directly.
 */
#include "ai/question_bank.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "json/json.h"

namespace {

using ai::InterviewQuestion;

// No field is empty, blank or padded, so both readers must return this question unchanged. The
// quotes and the newline in the English text need JSON escapes, while the Arabic text must come
// out as plain UTF-8.
InterviewQuestion full_question() {
  return InterviewQuestion{.id = "q1",
                           .category = "deep_dive",
                           .text_en = "Describe a \"hard\" bug.\nWhat fixed it?",
                           .text_ar = "صف خطأً صعباً.",
                           .rubric_en = "5: root cause; 1: guesswork",
                           .rubric_ar = "٥: السبب الجذري",
                           .focus_area = "debugging",
                           .expected_depth = "10_min",
                           .follow_up_probes = {"How did you test it?", "Who else knew?"},
                           .resume_connection = "Led the payments team"};
}

// The first item of a lenient read that had nothing but its English text.
InterviewQuestion first_with_defaults(std::string text_en) {
  // The six fields not set here stay empty, because the lenient reader has no filler text for
  // them. The id q1 is right only for an item at the front of the list.
  InterviewQuestion question;
  question.id = "q1";
  question.category = "general";
  question.text_en = std::move(text_en);
  question.rubric_en = "1-5 scoring rubric";
  return question;
}

// ---------------------------------------------------------------------------
// The stored bank and the strict record reader

TEST(QuestionsToJsonTest, WritesCompactArrayWithAllKeysInOrderAndUtf8Unescaped) {
  // The second, empty question shows that a key is written even when its value is empty: strings
  // become "" and the probe list becomes [].
  const Result<std::string> written = ai::questions_to_json({full_question(), InterviewQuestion{}});
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(
      *written,
      R"([{"id":"q1","category":"deep_dive","text_en":"Describe a \"hard\" bug.\nWhat fixed it?",)"
      R"("text_ar":"صف خطأً صعباً.","rubric_en":"5: root cause; 1: guesswork","rubric_ar":"٥: السبب الجذري",)"
      R"("focus_area":"debugging","expected_depth":"10_min",)"
      R"("follow_up_probes":["How did you test it?","Who else knew?"],"resume_connection":"Led the payments team"},)"
      R"({"id":"","category":"","text_en":"","text_ar":"","rubric_en":"","rubric_ar":"","focus_area":"",)"
      R"("expected_depth":"","follow_up_probes":[],"resume_connection":""}])");
}

TEST(QuestionsToJsonTest, WritesAnEmptyBankAsEmptyArray) {
  const Result<std::string> written = ai::questions_to_json({});
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, "[]");
}

TEST(QuestionsToJsonTest, StrictReaderReadsTheStoredBankBackUnchanged) {
  // A blank id and a padded text are what the lenient reader would replace or trim, so their
  // survival shows that the strict reader does neither.
  InterviewQuestion padded = full_question();
  padded.id = "  ";
  padded.text_en = "  untrimmed  ";
  const std::vector<InterviewQuestion> bank = {full_question(), padded};
  const Result<std::vector<InterviewQuestion>> read =
      json::from_text<std::vector<InterviewQuestion>>(ai::questions_to_json(bank).value());
  ASSERT_TRUE(read) << read.error();
  // Comparing whole questions covers every field that takes part in their equality, including the
  // order of the probes.
  EXPECT_EQ(*read, bank);
}

struct StrictCase {
  const char* text;
  const char* expected;  // the question written back compactly, or the error text
};

void PrintTo(const StrictCase& c, std::ostream* out) { *out << c.text; }

class StrictQuestionReaderTest : public ::testing::TestWithParam<StrictCase> {};

TEST_P(StrictQuestionReaderTest, ReadsOrNamesTheFault) {
  const Result<InterviewQuestion> read = json::from_text<InterviewQuestion>(GetParam().text);
  // Both outcomes end up in one string, so a row needs no flag for success. An unexpected error
  // appears in the failure message as the actual text.
  EXPECT_EQ(read ? json::to_text(*read) : read.error(), GetParam().expected);
}

// Columns count from one and mark the last character read. In {"id":null the null fills columns 7
// to 10, so the fault is at column 10. A missing field is known only once the object closes, so
// both such rows report column 59, the place of the closing brace. A key that may be left out,
// such as id, still may not be null.
INSTANTIATE_TEST_SUITE_P(
    Table, StrictQuestionReaderTest,
    ::testing::Values(
        // The five required texts alone suffice; unknown keys are ignored and nothing is trimmed.
        StrictCase{R"({"category":" c ","text_en":"e","text_ar":"","rubric_en":"r","rubric_ar":"","extra":1})",
                   R"({"id":"","category":" c ","text_en":"e","text_ar":"","rubric_en":"r","rubric_ar":"",)"
                   R"("focus_area":"","expected_depth":"","follow_up_probes":[],"resume_connection":""})"},
        StrictCase{R"({"text_en":"e","text_ar":"","rubric_en":"r","rubric_ar":""})",
                   "missing field `category` at line 1 column 59"},
        StrictCase{R"({"category":"c","text_en":"e","text_ar":"","rubric_en":"r"})",
                   "missing field `rubric_ar` at line 1 column 59"},
        StrictCase{R"({"id":null,"category":"c","text_en":"e","text_ar":"","rubric_en":"r","rubric_ar":""})",
                   "invalid type: null, expected a string at line 1 column 10"},
        StrictCase{R"({"category":"c","text_en":"e","text_ar":null,"rubric_en":"r","rubric_ar":""})",
                   "invalid type: null, expected a string at line 1 column 44"},
        StrictCase{R"({"id":7,"category":"c","text_en":"e","text_ar":"","rubric_en":"r","rubric_ar":""})",
                   "invalid type: integer `7`, expected a string at line 1 column 7"},
        StrictCase{
            R"({"category":"c","text_en":"e","text_ar":"","rubric_en":"r","rubric_ar":"","follow_up_probes":["a",1]})",
            "invalid type: integer `1`, expected a string at line 1 column 99"},
        StrictCase{
            R"({"category":"c","text_en":"e","text_ar":"","rubric_en":"r","rubric_ar":"","follow_up_probes":null})",
            "invalid type: null, expected a sequence at line 1 column 97"}));

// ---------------------------------------------------------------------------
// The lenient reader: shapes and failures

struct FailureCase {
  const char* text;
  const char* expected;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.text; }

class ParseQuestionsFailureTest : public ::testing::TestWithParam<FailureCase> {};

// No partial list comes back, even when good items precede the bad one. The position in the
// message counts from zero, so the 5 in [{"text":"a"},5] is question 1, whereas default ids count
// from one.
TEST_P(ParseQuestionsFailureTest, FailsAsAWhole) {
  const Result<std::vector<InterviewQuestion>> read = ai::parse_questions_json(GetParam().text);
  // The streamed message is evaluated only when the assertion fails, that is when a list exists,
  // so reading its size here is valid.
  ASSERT_FALSE(read) << "read " << read->size() << " questions";
  EXPECT_EQ(read.error(), GetParam().expected);
}

// The rows follow the stages of a read: broken JSON with the parser's message and position, then a
// top level without a usable list, then faulty items. Key names are case-sensitive, so Questions
// is not taken for questions, and items is not a key the reader looks under. An empty list found
// under the deciding key is an error too, and data is then not tried.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseQuestionsFailureTest,
    ::testing::Values(
        FailureCase{"", "Invalid question bank JSON: EOF while parsing a value at line 1 column 0"},
        FailureCase{R"([{"text":"a"},])", "Invalid question bank JSON: trailing comma at line 1 column 15"},
        FailureCase{"[]", "No questions found in model response"},
        FailureCase{R"({"questions":[],"data":[{"text":"a"}]})", "No questions found in model response"},
        // The first present key decides even when it holds no array.
        FailureCase{R"({"questions":"see data","data":[{"text":"a"}]})", "JSON object missing questions array"},
        FailureCase{R"({"question_bank":null,"data":[{"text":"a"}]})", "JSON object missing questions array"},
        FailureCase{R"({"items":[{"text":"a"}],"Questions":[{"text":"b"}]})", "JSON object missing questions array"},
        FailureCase{"42", "Expected JSON array or object with questions, got 42"},
        FailureCase{R"( "all questions" )", R"(Expected JSON array or object with questions, got "all questions")"},
        FailureCase{"null", "Expected JSON array or object with questions, got null"},
        FailureCase{R"([{"text":"a"},5])", "Question 1 is not an object"},
        FailureCase{R"([[{"text":"a"}]])", "Question 0 is not an object"},
        FailureCase{R"([{"text_ar":"سؤال","rubric_en":"r"}])", "Question 0 missing English text"},
        // Blank, null, boolean and container values are no English text.
        FailureCase{R"([{"text":"a"},{"text_en":" \u00a0","english":null,"en":true,"question":["a"],"Text":"b"}])",
                    "Question 1 missing English text"},
        // The first failing item ends the read, whatever follows.
        FailureCase{R"([{"text_ar":"a"},"b"])", "Question 0 missing English text"}));

// The reader's own key order decides, not the order in the text: data is written first in the
// second and third rows, yet questions and question_bank win over it. Only top-level keys count,
// so the questions key inside meta does not hide data.
TEST(ParseQuestionsTest, FindsTheItemsUnderTheFirstPresentKey) {
  struct Case {
    const char* text;
    const char* first_text_en;
  };
  for (const Case& c : {Case{R"([{"text":"top"}])", "top"},
                        Case{R"({"data":[{"text":"data"}],"questions":[{"text":"questions"}]})", "questions"},
                        Case{R"({"data":[{"text":"data"}],"question_bank":[{"text":"bank"}]})", "bank"},
                        Case{R"({"data":[{"text":"data"}],"meta":{"questions":[]}})", "data"},
                        Case{" \n[{\"text\":\"padded\"}]\n ", "padded"}}) {
    const Result<std::vector<InterviewQuestion>> read = ai::parse_questions_json(c.text);
    ASSERT_TRUE(read) << c.text << ": " << read.error();
    // Each list carries a different text, so the first item alone tells which list was chosen.
    EXPECT_EQ(read->front().text_en, c.first_text_en) << c.text;
  }
}

TEST(ParseQuestionsTest, FillsEveryMissingFieldWithItsDefault) {
  const Result<std::vector<InterviewQuestion>> read = ai::parse_questions_json(R"({"data":[{"text":"Why us?"}]})");
  ASSERT_TRUE(read) << read.error();
  // Matching the whole question also checks that the fields without a default stay empty.
  EXPECT_THAT(*read, ::testing::ElementsAre(first_with_defaults("Why us?")));
}

TEST(ParseQuestionsTest, ReadsAModelItemThroughTheFallbackKeys) {
  // Here type stands in for category, question for the English text, and the en key inside rubric
  // for the English rubric. The question is trimmed on the way.
  const Result<std::vector<InterviewQuestion>> read = ai::parse_questions_json(
      R"([{"type":"behavioral","question":"  Tell me about a conflict.  ","rubric":{"en":["listens","resolves"]}}])");
  ASSERT_TRUE(read) << read.error();
  InterviewQuestion expected = first_with_defaults("Tell me about a conflict.");
  expected.category = "behavioral";
  // The rubric field is a string, so an array is stored as its JSON text, indented by two spaces
  // with one element per line.
  expected.rubric_en = "[\n  \"listens\",\n  \"resolves\"\n]";
  EXPECT_THAT(*read, ::testing::ElementsAre(expected));
}

// A default id comes from the item's place in the list, not from a count of the ids handed out.
// The third item brings its own id, and the fourth still becomes q4 rather than q3. A blank id
// counts as missing, which gives the second item q2.
TEST(ParseQuestionsTest, NumbersDefaultIdsByPositionFromOne) {
  const Result<std::vector<InterviewQuestion>> read =
      ai::parse_questions_json(R"([{"text":"a"},{"text":"b","id":" "},{"text":"c","id":"intro"},{"text":"d"}])");
  ASSERT_TRUE(read) << read.error();
  std::vector<std::string> ids;
  for (const InterviewQuestion& question : *read) ids.push_back(question.id);
  EXPECT_THAT(ids, ::testing::ElementsAre("q1", "q2", "intro", "q4"));
}

TEST(ParseQuestionsTest, ReadsAStoredBankBackUpToTrimmingAndDefaults) {
  // This question mixes values that the lenient reader replaces (id, category, English rubric),
  // values that it trims (both texts set with padding) and probes that it leaves alone.
  InterviewQuestion blank = full_question();
  blank.id = "";
  blank.category = "\t";
  blank.text_en = "  Padded?\n";
  blank.rubric_en = " ";
  blank.rubric_ar = " يحتاج تقليم ";
  blank.follow_up_probes = {" kept as is ", ""};
  const std::vector<InterviewQuestion> bank = {full_question(), blank};

  // Starting from a copy means that whatever is not reassigned below must come back as written,
  // including the padded probe and the empty one.
  InterviewQuestion expected = blank;
  // The question is second in the bank, so its empty id turns into q2.
  expected.id = "q2";
  expected.category = "general";
  expected.text_en = "Padded?";
  expected.rubric_en = "1-5 scoring rubric";
  expected.rubric_ar = "يحتاج تقليم";

  const Result<std::vector<InterviewQuestion>> read = ai::parse_questions_json(ai::questions_to_json(bank).value());
  ASSERT_TRUE(read) << read.error();
  // The first question passes through unchanged, which shows that trimming and defaults do not
  // touch values that are already clean.
  EXPECT_THAT(*read, ::testing::ElementsAre(full_question(), expected));
}

// English text is the one field whose absence is an error. A blank id, category or English rubric
// gets a default, but a blank English text costs the caller the good first question as well.
TEST(ParseQuestionsTest, StoredEntryWithBlankEnglishTextFailsTheWholeRead) {
  InterviewQuestion blank = full_question();
  blank.text_en = " ";
  const Result<std::vector<InterviewQuestion>> read =
      ai::parse_questions_json(ai::questions_to_json({full_question(), blank}).value());
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "Question 1 missing English text");
}

// ---------------------------------------------------------------------------
// The lenient reader: one field of a one-item bank

struct FieldCase {
  const char* item;
  // A pointer to member lets one table check any of the string fields. The probes are a list and
  // so have a table of their own.
  std::string InterviewQuestion::*field;
  const char* expected;
};

void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.item; }

class LenientQuestionFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(LenientQuestionFieldTest, PicksTheFirstUsableValue) {
  // The brackets turn the item into a bank of one, so the front element is the item under test and
  // its default id would be q1.
  const Result<std::vector<InterviewQuestion>> read =
      ai::parse_questions_json(std::string("[") + GetParam().item + "]");
  ASSERT_TRUE(read) << read.error();
  // Member access binds tighter than .*, so the field pointer is fetched from the parameter first
  // and then applied to the question.
  EXPECT_EQ(read->front().*GetParam().field, GetParam().expected);
}

// In the row that yields sql, the category is empty and type is a boolean, so both are passed over
// for skill. The id 18446744073709551615 is the largest unsigned 64-bit value and must keep every
// digit, which a detour through a double would lose. For rubrics an empty container already counts
// as usable: [] is kept as text and rubric_english is not consulted. A number is taken for a plain
// field but skipped for a rubric, so rubric_en 5 gives way to " ok ", trimmed to ok.
INSTANTIATE_TEST_SUITE_P(
    Table, LenientQuestionFieldTest,
    ::testing::Values(
        // Keys are tried in their order; blank strings and other kinds pass to the next key.
        FieldCase{R"({"text_en":"   ","question":"Why?"})", &InterviewQuestion::text_en, "Why?"},
        FieldCase{R"({"question":"late","english":"early"})", &InterviewQuestion::text_en, "early"},
        FieldCase{R"({"text":"\u00a0Why?\u3000"})", &InterviewQuestion::text_en, "Why?"},
        FieldCase{R"({"text":"a","category":"","type":false,"skill":"sql"})", &InterviewQuestion::category, "sql"},
        FieldCase{R"({"text":"a","Category":"x"})", &InterviewQuestion::category, "general"},
        FieldCase{R"({"text":"a","ar":{"x":1},"question_arabic":" لماذا؟ "})", &InterviewQuestion::text_ar, "لماذا؟"},
        FieldCase{R"({"text":"a","focus_area":" SQL ","expected_depth":"5_min"})", &InterviewQuestion::focus_area,
                  "SQL"},
        FieldCase{R"({"text":"a","resume_connection":["x"]})", &InterviewQuestion::resume_connection, ""},
        // Numbers are taken as their JSON text.
        FieldCase{R"({"text":1.5})", &InterviewQuestion::text_en, "1.5"},
        FieldCase{R"({"text":"a","id":7})", &InterviewQuestion::id, "7"},
        FieldCase{R"({"text":"a","category":3})", &InterviewQuestion::category, "3"},
        FieldCase{R"({"text":"a","id":-12})", &InterviewQuestion::id, "-12"},
        FieldCase{R"({"text":"a","id":18446744073709551615})", &InterviewQuestion::id, "18446744073709551615"},
        // Rubrics: containers as pretty JSON with keys in byte order, numbers passed over.
        FieldCase{R"({"text":"a","rubric_en":{"5":"great","1":"poor"}})", &InterviewQuestion::rubric_en,
                  "{\n  \"1\": \"poor\",\n  \"5\": \"great\"\n}"},
        FieldCase{R"({"text":"a","rubric_en":[],"rubric_english":"x"})", &InterviewQuestion::rubric_en, "[]"},
        FieldCase{R"({"text":"a","scoring_rubric_en":{}})", &InterviewQuestion::rubric_en, "{}"},
        FieldCase{R"({"text":"a","rubric_en":5,"rubric_english":" ok "})", &InterviewQuestion::rubric_en, "ok"},
        FieldCase{R"({"text":"a","rubric_ar":[{"score":5,"note":"ممتاز"}]})", &InterviewQuestion::rubric_ar,
                  "[\n  {\n    \"note\": \"ممتاز\",\n    \"score\": 5\n  }\n]"},
        // The nested rubric comes only after the three flat keys.
        FieldCase{R"({"text":"a","rubric_en":"flat","rubric":{"en":"nested"}})", &InterviewQuestion::rubric_en, "flat"},
        FieldCase{R"({"text":"a","rubric_en":" ","rubric":{"en":" ","text_en":"nested"}})",
                  &InterviewQuestion::rubric_en, "nested"},
        FieldCase{R"({"text":"a","rubric":{"ar_text":"عربي","en_text":"english"}})", &InterviewQuestion::rubric_ar,
                  "عربي"},
        FieldCase{R"({"text":"a","rubric":{"ar":"عربي"}})", &InterviewQuestion::rubric_en, "1-5 scoring rubric"},
        FieldCase{R"({"text":"a","rubric":{"en":3}})", &InterviewQuestion::rubric_en, "1-5 scoring rubric"},
        FieldCase{R"({"text":"a","rubric":"be fair"})", &InterviewQuestion::rubric_en, "1-5 scoring rubric"}));

struct ProbesCase {
  const char* item;
  std::vector<std::string> expected;
};

void PrintTo(const ProbesCase& c, std::ostream* out) { *out << c.item; }

class LenientQuestionProbesTest : public ::testing::TestWithParam<ProbesCase> {};

// Unlike the strict reader, this one drops list entries of the wrong kind instead of failing. Of
// the five entries in the first row, 2 and null go, while the empty string and the padded one stay
// untouched. A value that is not a list gives no probes, and follow_ups is not accepted as another
// name for the key.
TEST_P(LenientQuestionProbesTest, KeepsOnlyTheStringsAsWritten) {
  const Result<std::vector<InterviewQuestion>> read =
      ai::parse_questions_json(std::string("[") + GetParam().item + "]");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->front().follow_up_probes, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LenientQuestionProbesTest,
    ::testing::Values(ProbesCase{R"({"text":"a","follow_up_probes":["Why?",2,"",null," And then? "]})",
                                 {"Why?", "", " And then? "}},
                      ProbesCase{R"({"text":"a","follow_up_probes":"Why?"})", {}},
                      ProbesCase{R"({"text":"a","follow_ups":["Why?"]})", {}}));

// ---------------------------------------------------------------------------
// The pickers on their own: what comes back when nothing is usable

TEST(QuestionPickersTest, ReturnNothingWhenNoKeyHoldsAUsableValue) {
  // Each key holds a different kind of unusable value, so a picker that wrongly accepts one kind
  // returns something other than nullopt.
  const nlohmann::json object = json::parse(R"({"blank":" \n","null":null,"flag":true,"number":4,"list":[1],)"
                                            R"("rubric":{"en":" ","text_en":false,"en_text":9}})")
                                    .value();
  // The number key is left out of this list because plain fields accept numbers as text.
  EXPECT_EQ(ai::pick_str(object, {"missing", "blank", "null", "flag", "list", "rubric"}), std::nullopt);
  // Here number is included, since rubrics pass over numbers, and list is left out, since a
  // container is a usable rubric.
  EXPECT_EQ(ai::pick_rubric(object, {"blank", "number", "flag"}), std::nullopt);
  // The three English keys hold a blank, a boolean and a number, and none of these counts as a
  // nested rubric.
  EXPECT_EQ(ai::pick_nested_rubric(object, "en"), std::nullopt);
  EXPECT_EQ(ai::pick_nested_rubric(object, "ar"), std::nullopt);
  // A value that is not an object has no keys to pick from. The array's element has the same text
  // as the key and must not be mistaken for it.
  EXPECT_EQ(ai::pick_str(json::parse(R"(["blank"])").value(), {"blank"}), std::nullopt);
}

}  // namespace

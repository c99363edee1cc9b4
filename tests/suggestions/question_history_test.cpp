/*
 * Checks the commands that record what happened to a question in a session's log, and the one that
 * lists that log. Tests write a log directly into the session row, send a command with JSON
 * arguments, then read the log back through the listing command. A marking command looks for the
 * entry the question means and changes its status and time, or appends a new entry when none fits.
 * Input and the user's right to edit are checked as well, and a refused call must leave the stored
 * entry as it was.
 */
#include "suggestions/question_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.h"
#include "suggestions/suggestion_fixture.h"
#include "text/value_normalizers.h"

namespace {

using sessions::QuestionAskedEntry;

class QuestionHistoryTest : public testing_support::SuggestionFixture {
 protected:
  // Writes past the commands, so neither the user check nor the time stamping applies. A failed
  // ASSERT leaves just this helper, not the test that called it.
  void set_log(std::int64_t session_id, const std::vector<QuestionAskedEntry>& log) {
    ASSERT_TRUE(connection().execute("UPDATE sessions SET questions_asked_json = ?1 WHERE id = ?2",
                                     {json::to_text(log), session_id}));
  }

  // Goes through the command, so the current user must be allowed to list. If the reply does not
  // convert, the test is marked failed and an empty log is returned, which callers that index into
  // it must bear in mind.
  std::vector<QuestionAskedEntry> history(std::int64_t session_id) {
    const ipc::Json listed = ok("list_question_history", text_id_arg(id_text(session_id)));
    Result<std::vector<QuestionAskedEntry>> log = json::from_value<std::vector<QuestionAskedEntry>>(listed);
    EXPECT_TRUE(log) << log.error();
    return log ? *log : std::vector<QuestionAskedEntry>{};
  }

  // Sends a status with update_question_status alone; the two record commands imply theirs, asked
  // or custom. Bad input can be passed too, since the outcome's reply holds either "null" or the
  // error text.
  Outcome mark(const std::string& command, const std::string& session_id, const std::string& question,
               const std::string& status = "") {
    ipc::Json args{{"sessionId", session_id}, {"questionText", question}};
    if (command == "update_question_status") args["status"] = status;
    return call(command, args.dump());
  }
};

// Logged entries are stamped "1"; a changed or added entry carries the time now.
constexpr const char* kOldTime = "1";

struct MarkCase {
  std::string name;
  std::vector<QuestionAskedEntry> log;
  std::string command;
  std::string question;
  std::string status;                     // for update_question_status
  std::vector<QuestionAskedEntry> after;  // "now" in at: stamped by the command
};

const std::string kRateLimiter = "How would you design a rate limiter for our public API?";
const std::string kDisagreedRationale = "Tell me about a time you disagreed with your manager.";
const std::string kWhyGo = "Why did you choose Go over Rust for the billing service?";
const std::string kOutage = "Walk me through your last outage.";

// Each row fixes one matching rule. Wording equal apart from case and punctuation beats a near
// match, even a newer one; among equal matches the last entry wins. A changed entry keeps its
// stored text, rationale and category, so the rate limiter question still reads "for our public
// API" after "for the public API" was recorded. Sharing a word is not enough: "Why?" is appended
// beside the long question that starts with it.
const std::vector<MarkCase> kMarkCases = {
    {"a slightly reworded suggestion becomes asked and keeps its rationale and category",
     {{kRateLimiter, "suggested", kOldTime, "No scale evidence", "system design"}},
     "record_question_asked",
     "How would you design a rate limiter for the public API?",
     "",
     {{kRateLimiter, "asked", "now", "No scale evidence", "system design"}}},
    {"of two matching entries only the newest changes",
     {{kDisagreedRationale, "suggested", kOldTime, "", "behavioral"}, {kDisagreedRationale, "suggested", kOldTime, "", "behavioral"}},
     "update_question_status",
     "tell me about a time you disagreed with your manager",
     " Ignored ",
     {{kDisagreedRationale, "suggested", kOldTime, "", "behavioral"}, {kDisagreedRationale, "ignored", "now", "", "behavioral"}}},
    {"an own question close to a suggestion turns it custom",
     {{kWhyGo, "suggested", kOldTime, "Stack choice", "technical"}},
     "record_custom_question",
     "Why did you choose Go over Rust for your billing service?",
     "",
     {{kWhyGo, "custom", "now", "Stack choice", "technical"}}},
    {"a short own question sharing a word with a suggestion is a new entry",
     {{kWhyGo, "suggested", kOldTime, "Stack choice", "technical"}},
     "record_custom_question",
     "Why?",
     "",
     {{kWhyGo, "suggested", kOldTime, "Stack choice", "technical"}, {"Why?", "custom", "now", "", ""}}},
    {"the same wording wins over a newer near match",
     {{kOutage, "asked", kOldTime, "", ""}, {"Walk me through your last outages.", "suggested", kOldTime, "", ""}},
     "update_question_status",
     "walk me through your LAST outage",
     "skipped",
     {{kOutage, "skipped", "now", "", ""}, {"Walk me through your last outages.", "suggested", kOldTime, "", ""}}},
    {"a question that matches nothing is added, trimmed, without rationale or category",
     {{kOutage, "asked", kOldTime, "Ops", "technical"}},
     "update_question_status",
     "  Any questions for us?\n",
     "custom",
     {{kOutage, "asked", kOldTime, "Ops", "technical"}, {"Any questions for us?", "custom", "now", "", ""}}},
};

TEST_F(QuestionHistoryTest, AStatusGoesToTheEntryTheQuestionMeans) {
  for (const MarkCase& c : kMarkCases) {
    SCOPED_TRACE(c.name);
    const std::int64_t id = open_round();
    set_log(id, c.log);
    // Taken before the command runs, so a fresh stamp can be equal to it or later but not earlier.
    const std::string before = text::chrono_like_now();
    ASSERT_EQ(mark(c.command, id_text(id), c.question, c.status).reply, "null");

    std::vector<QuestionAskedEntry> after = history(id);
    // Must stop the test on a mismatch, because the loop below indexes the expected log by the
    // positions of the actual one.
    ASSERT_EQ(after.size(), c.after.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
      // Real stamps vary from run to run, so each is checked against the start time and then
      // replaced by the word used in the table. Entries expected at "1" are left as read, which
      // makes a stamp on the wrong entry fail the final comparison.
      if (c.after[i].at == "now") {
        EXPECT_GE(std::stoll(after[i].at), std::stoll(before)) << "entry " << i;
        after[i].at = "now";
      }
    }
    EXPECT_EQ(json::to_text(after), json::to_text(c.after));
  }
}

TEST_F(QuestionHistoryTest, PrintsTheStatusAndTheRound) {
  const std::int64_t id = open_round();
  // The id is accepted with a leading space and plus sign, and the line shows it in plain form.
  // The status is likewise printed in lower case, not as it was sent.
  EXPECT_EQ(mark("update_question_status", " +" + id_text(id), "Why Go?", "SKIPPED").printed,
            "DB: Question status=skipped for session " + id_text(id) + "\n");
}

struct HistoryRefusalCase {
  std::string session_id;
  std::string question;
  std::string status;
  std::string error;
};

TEST_F(QuestionHistoryTest, RefusedInputLeavesTheLogAlone) {
  const std::int64_t id = open_round();
  set_log(id, {{kOutage, "suggested", kOldTime, "", ""}});
  // The rows also fix the order of the checks. A blank question is reported before a bad status
  // and before a missing session, as the rows with 404 and "   " show; a no-break space counts as
  // blank. The status is trimmed and lowercased before it is judged, so " DONE\t" is reported as
  // "done". A session that does not exist is noticed last, once the other input is valid.
  const std::vector<HistoryRefusalCase> cases = {
      {id_text(id), kOutage, "done", "Invalid status: done"},
      {id_text(id), kOutage, " DONE\t", "Invalid status: done"},
      {id_text(id), kOutage, "", "Invalid status: "},
      {id_text(id), " \u00A0\n", "asked", "question_text is required"},
      {"404", "   ", "asked", "question_text is required"},
      {"404", "   ", "done", "question_text is required"},
      {"round 1", kOutage, "asked", "Invalid session_id: round 1"},
      {"404", kOutage, "asked", "Failed to load questions_asked for session 404: Query returned no rows"},
  };
  for (const HistoryRefusalCase& c : cases) {
    SCOPED_TRACE(c.session_id + " / " + c.question + " / " + c.status);
    EXPECT_EQ(mark("update_question_status", c.session_id, c.question, c.status).reply, c.error);
  }
  EXPECT_EQ(history(id)[0].status, "suggested");
  // Session ids travel as strings; a JSON number is refused while the arguments are being decoded.
  EXPECT_EQ(fails("record_question_asked", R"({"sessionId":1,"questionText":"Why Go?"})"),
            "invalid args `sessionId` for command `record_question_asked`: invalid type: integer `1`, expected a "
            "string");
}

TEST_F(QuestionHistoryTest, OnlyTheRoundsInterviewerOrAnAdminChangesItsLog) {
  const std::int64_t owner = add_user("Omar", "interviewer");
  const std::int64_t other = add_user("Sara", "interviewer");
  const std::int64_t id = open_round("interviewer_id", std::to_string(owner));
  set_log(id, {{kOutage, "suggested", kOldTime, "", ""}});

  become(other);
  EXPECT_EQ(mark("record_question_asked", id_text(id), kOutage).reply,
            "403 Forbidden: only the session interviewer or admin may edit this report");
  EXPECT_EQ(history(id)[0].status, "suggested");  // any user may read it

  become(owner);
  EXPECT_EQ(mark("record_question_asked", id_text(id), kOutage).reply, "null");
  EXPECT_EQ(history(id)[0].status, "asked");

  // Without a user even listing is refused, although any user who is set up may read another
  // interviewer's log.
  act_as("");
  EXPECT_EQ(fails("list_question_history", text_id_arg(id_text(id))), "403 Forbidden: complete user setup first");
  EXPECT_EQ(mark("record_custom_question", id_text(id), "Why Go?").reply, "403 Forbidden: complete user setup first");
}

TEST_F(QuestionHistoryTest, ListingReadsTheStoredLog) {
  // An empty column means that nothing has been logged and lists as an empty array. Valid JSON of
  // the wrong shape, here one object instead of an array, is an error and is not read as an empty
  // log.
  const std::int64_t id = open_round("questions_asked_json", "''");
  EXPECT_EQ(ok("list_question_history", text_id_arg(id_text(id))), ipc::Json::array());
  sql("UPDATE sessions SET questions_asked_json = '{\"text\":\"Why?\"}' WHERE id = " + id_text(id));
  EXPECT_EQ(fails("list_question_history", text_id_arg(id_text(id))).rfind("Invalid questions_asked_json: ", 0), 0u);
  EXPECT_EQ(fails("list_question_history", text_id_arg("x")), "Invalid session_id: x");
}

}  // namespace

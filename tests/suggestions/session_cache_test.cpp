/*
 * Checks how the context for question suggestions is built from session, candidate and role rows,
 * and how it is cached per session. Context tests edit those rows, open a round and compare the
 * texts made from them. Cache tests warm a session through the command and look at its reply, its
 * printed line and the stored entry. A miss reads the database and stores the result; a hit is
 * answered without the database lock, so a later edit to the rows is not seen.
 */
#include "suggestions/session_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "suggestions/suggestion_fixture.h"
#include "support/eventually.h"

namespace {

using SessionCacheTest = testing_support::SuggestionFixture;

class SessionContextTest : public testing_support::SuggestionFixture {
 protected:
  // The column name is joined into the SQL because a placeholder can stand for a value but not for
  // a name. The value is bound, so quotes inside the JSON or resume text need no escaping.
  void set_candidate(const std::string& column, const std::string& value) {
    ASSERT_TRUE(connection().execute("UPDATE candidates SET " + column + " = ?1 WHERE id = ?2", {value, candidate_id}));
  }
};

TEST_F(SessionContextTest, CopiesTheRoundsCandidateAndRole) {
  sql("UPDATE roles SET notes = 'Needs an owner for billing', company_context = '  Fintech, 40 people \n' "
      "WHERE id = 1");
  const std::int64_t id = open_round("session_type, interviewer_type, question_mode, planned_duration_minutes",
                                     "'technical', 'hiring_manager', 'bank', 30");
  // this-> is required: the new variable is already in scope in its own initializer and hides the
  // method of the same name.
  const suggestions::SessionContextCache context = this->context(id);
  EXPECT_EQ(context.candidate_name, "Dana");
  EXPECT_EQ(context.role_title, "Engineer");
  EXPECT_EQ(context.role_seniority, "Senior");
  EXPECT_EQ(context.jd_text, "Build APIs");
  EXPECT_EQ(context.jd_requirements, "- Build APIs");
  EXPECT_EQ(context.manager_briefing, "- Needs an owner for billing");
  EXPECT_EQ(context.company_context, "Fintech, 40 people");
  EXPECT_EQ(context.interviewer_type, "hiring_manager");
  EXPECT_EQ(context.question_mode, "bank");
  EXPECT_EQ(context.planned_minutes, 30);
  EXPECT_EQ(context.suggestion_language, "en");
  EXPECT_EQ(context.previous_sessions_summary, "No previous completed sessions");
  EXPECT_EQ(context.role_profile.interview_focus_areas, std::vector<std::string>{"Engineer"});
}

struct CacheResumeCase {
  std::string name;
  std::string analysis_json;  // resume_analysis_json
  std::string resume_text;
  std::string claims;      // resume_claims
  std::string experience;  // claimed_experience
};

TEST_F(SessionContextTest, ResumeClaimsComeFromTheAnalysisOnceThereIsOne) {
  // Blank text and an empty object both count as no analysis, so the claims come from the resume,
  // one bullet per non-blank line. Text that is not JSON does count as an analysis: its summary
  // has every label and no values, and the resume is not used instead. Years print without
  // needless decimals, 4 and 2.5, and empty evidence becomes "no quote".
  const std::vector<CacheResumeCase> cases = {
      {"no analysis yet: the resume itself", " {} ", "Led the Go team\n\nShipped billing",
       "- Led the Go team\n- Shipped billing", "(none)"},
      {"neither analysis nor resume", "", "  ", "- (resume unavailable)", "(none)"},
      {"an analysis: its summary and claimed years",
       R"({"experience_level":"senior","confirmed_skills":["Go","SQL"],"strengths":["Ownership"],)"
       R"("red_flags":[],"gaps_vs_jd":["No Kafka"],"recommended_focus_areas":["Scale"],"claimed_experience":[)"
       R"({"area":"Go","years":4,"evidence":"Led the Go team"},{"area":"SQL","years":2.5,"evidence":""}]})",
       "Led the Go team",
       "- Level: senior\n- Skills: Go, SQL\n- Strengths: Ownership\n- Red flags:\n- Gaps: No Kafka\n- Focus: Scale",
       "- Go (4 yrs): Led the Go team\n- SQL (2.5 yrs): no quote"},
      {"an analysis that is not JSON: the empty summary", "{broken", "Led the Go team",
       "- Level:\n- Skills:\n- Strengths:\n- Red flags:\n- Gaps:\n- Focus:", "(none)"},
  };
  for (const CacheResumeCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_candidate("resume_analysis_json", c.analysis_json);
    set_candidate("resume_text", c.resume_text);
    const suggestions::SessionContextCache context = this->context(open_round());
    EXPECT_EQ(context.resume_claims, c.claims);
    EXPECT_EQ(context.claimed_experience, c.experience);
  }
}

struct GapCase {
  std::string name;
  std::string sme_json;  // sme_analysis_json
  std::string gaps_vs_jd;
  std::string resume_gaps;
};

TEST_F(SessionContextTest, ResumeGapsAddWeakCoreActivitiesNoGapNames) {
  // Scores of 0.35 are weak, while 0.55 is already strong enough. Code review has no score and is
  // taken for its "weak" evidence strength.
  const std::string activities =
      R"("role_dna":{"core_activities":[{"activity":"Kafka streaming","score":0.35},)"
      R"({"activity":"Incident response","score":0.35},{"activity":"API design","score":0.55},)"
      R"({"activity":"Code review","evidence_strength":"weak"}]})";
  // Gap lines come first, then each weak activity whose name occurs in none of them. The search
  // respects case: "Little Kafka streaming in production" covers "Kafka streaming", but "little
  // kafka streaming" does not, so that activity is listed as well. The short analysis is used when
  // the expert one yields no line at all, as with an empty gap list and a single activity at 0.9.
  const std::vector<GapCase> cases = {
      {"a gap line naming an activity keeps it out; exactly 0.55 is not a gap",
       R"({"gaps":[{"gap":"Little Kafka streaming in production"},{"gap":"  "}],)" + activities + "}", "[]",
       "- Little Kafka streaming in production\n- Incident response (role DNA)\n- Code review (role DNA)"},
      {"the activity text must occur as written", R"({"gaps":[{"gap":"little kafka streaming"}],)" + activities + "}",
       "[]",
       "- little kafka streaming\n- Kafka streaming (role DNA)\n- Incident response (role DNA)\n"
       "- Code review (role DNA)"},
      {"gap texts go in untrimmed", R"({"gaps":[{"gap":" No on-call "}]})", "[]", "-  No on-call "},
      {"nothing from the expert analysis: the short analysis's gaps",
       R"({"gaps":[],"role_dna":{"core_activities":[{"activity":"API design","score":0.9}]}})", R"(["No cloud"])",
       "- No cloud"},
      {"nothing from either", R"({"gaps":[]})", "[]", "(none)"},
      {"no expert analysis", "", R"(["No cloud","No Kafka"])", "- No cloud\n- No Kafka"},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_candidate("sme_analysis_json", c.sme_json);
    set_candidate("resume_analysis_json", R"({"gaps_vs_jd":)" + c.gaps_vs_jd + "}");
    EXPECT_EQ(context(open_round()).resume_gaps, c.resume_gaps);
  }
}

TEST_F(SessionContextTest, FocusAreasPreferTheExpertAnalysis) {
  set_candidate("resume_analysis_json", R"({"recommended_focus_areas":["Scale"]})");
  EXPECT_EQ(context(open_round()).focus_areas, "- Scale");
  // The short analysis stays in place, so this result shows the expert areas replacing "Scale" and
  // not being added to it.
  set_candidate("sme_analysis_json", R"({"focus_areas":["Ownership","Billing"]})");
  EXPECT_EQ(context(open_round()).focus_areas, "- Ownership\n- Billing");
}

struct BankCase {
  std::string name;
  std::string snapshot;  // question_bank_snapshot_json
  std::vector<std::string> questions;
};

TEST_F(SessionContextTest, BankQuestionsAreTheSnapshotsEnglishTexts) {
  // One item of five is usable, and its text is trimmed. The others have an empty text, no English
  // text, a number in its place, or are not objects; they are skipped without spoiling the rest.
  // The snapshot goes between SQL quotes, so it must not contain an apostrophe.
  const std::string items =
      R"([{"text_en":"  How do you shard?  "},{"text_en":""},{"text_ar":"\u0644\u0645\u0627\u0630\u0627"},)"
      R"({"text_en":7},"loose text"])";
  const std::vector<BankCase> cases = {
      {"an object with a questions array", R"({"version":2,"questions":)" + items + "}", {"How do you shard?"}},
      {"a bare array", items, {"How do you shard?"}},
      {"not JSON", "How do you shard?", {}},
      {"an object without questions", R"({"items":)" + items + "}", {}},
      {"questions that are no array", R"({"questions":{"text_en":"How do you shard?"}})", {}},
  };
  for (const BankCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(context(open_round("question_bank_snapshot_json", "'" + c.snapshot + "'")).bank_questions, c.questions);
  }
}

TEST_F(SessionContextTest, TheRoleIsTheOneTheRoundStartedUnder) {
  sql("INSERT INTO roles (title, seniority, jd_text, notes, question_bank_json, question_bank_cache_json) "
      "VALUES ('Designer', 'Junior', 'Draw screens', 'Portfolio first', '[]', '[]')");
  // Must be opened before the candidate moves, because a round records the role of that moment.
  const std::int64_t before_move = open_round();  // under role 1
  // Role id 0 means that none was recorded, so the context falls back to the candidate's role at
  // the time of reading, which is the Designer after the move.
  const std::int64_t unrecorded = insert_session(candidate_id, "role_id", "0");
  sql("UPDATE candidates SET role_id = 2 WHERE id = " + std::to_string(candidate_id));

  const suggestions::SessionContextCache earlier = context(before_move);
  EXPECT_EQ(earlier.role_title, "Engineer");
  EXPECT_EQ(earlier.jd_text, "Build APIs");
  EXPECT_EQ(earlier.manager_briefing, "- (hiring manager briefing unavailable)");

  const suggestions::SessionContextCache fallback = context(unrecorded);
  EXPECT_EQ(fallback.role_title, "Designer");
  EXPECT_EQ(fallback.jd_text, "Draw screens");
  EXPECT_EQ(fallback.manager_briefing, "- Portfolio first");
}

TEST_F(SessionCacheTest, ASecondWarmReadsNoDatabaseAndStillPrints) {
  const std::int64_t id = open_round();
  const std::string line = "SUGGEST: Cached JD/resume context for session " + id_text(id) + "\n";
  EXPECT_EQ(warm(id_text(id)).printed, line);

  // A later edit is not seen while the entry exists.
  sql("UPDATE roles SET title = 'Staff Engineer' WHERE id = 1");
  // Keeps the guard alive beyond the block that obtains it, and lets the test release the lock at
  // a chosen point instead of at the end of the scope.
  std::optional<runtime::Poisonable<db::Connection>::Guard> held;
  {
    auto locked = state->lock();
    ASSERT_TRUE(locked);
    held.emplace(std::move(*locked));
  }
  // The async policy forces a second thread; a deferred task would not start during wait_for and
  // could not report ready. The padded " +" id must reach the same entry as the plain one.
  std::future<Outcome> second = std::async(std::launch::async, [&] { return warm(" +" + id_text(id) + " "); });
  const bool answered = second.wait_for(testing_support::kPatience) == std::future_status::ready;
  // Release the lock before the assertion. The future's destructor waits for its task, and it runs
  // before the guard's, so a warm stuck on the lock would otherwise hang the test instead of
  // failing it.
  held.reset();
  ASSERT_TRUE(answered) << "the second warm waited for the database";
  const Outcome warmed = second.get();
  EXPECT_EQ(warmed.reply, "null");
  EXPECT_EQ(warmed.printed, line);
  // The old title proves that the second warm kept the first entry and did not rebuild it.
  EXPECT_EQ(cache->find(id)->role_title, "Engineer");
}

TEST_F(SessionCacheTest, WarmingNeedsNoUserButAReadableRound) {
  const std::int64_t id = open_round();
  act_as("");
  EXPECT_EQ(warm(id_text(id)).reply, "null");

  EXPECT_EQ(warm("abc").reply, "Invalid session_id: abc");
  const Outcome missing = warm("404");
  EXPECT_EQ(missing.reply, "Failed to fetch session 404: Query returned no rows");
  EXPECT_EQ(missing.printed, "");
  EXPECT_FALSE(cache->find(404));

  // A recorded role that does not exist is an error, unlike role id 0: the candidate's own role is
  // not used in its place, and nothing is cached.
  const std::int64_t orphan = insert_session(candidate_id, "role_id", "99");
  EXPECT_EQ(warm(id_text(orphan)).reply, "Failed to fetch role 99: Query returned no rows");
  EXPECT_FALSE(cache->find(orphan));

  EXPECT_EQ(fails("warm_suggestion_cache", R"({"sessionId":1})"),
            "invalid args `sessionId` for command `warm_suggestion_cache`: invalid type: integer `1`, expected a "
            "string");
}

TEST_F(SessionCacheTest, APoisonedDatabaseLockFailsOnlyAMiss) {
  const std::int64_t cached = open_round();
  // Both rounds are opened, and the first one warmed, before the lock is poisoned, because this
  // work needs the database. Afterwards the cached id is still answered, while the other has to
  // take the lock and reports the poisoning.
  const std::int64_t uncached = open_round();
  EXPECT_EQ(warm(id_text(cached)).reply, "null");
  poison_database_lock();
  EXPECT_EQ(warm(id_text(cached)).reply, "null");
  EXPECT_EQ(warm(id_text(uncached)).reply, "DB lock poisoned: poisoned lock: another task failed inside");
}

}  // namespace

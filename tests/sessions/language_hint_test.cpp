/*
 * Checks when the open interview yields a language hint for transcription. The helpers register an
 * interview in a fake app's states and fill its context; the hint is then asked of the app, not of
 * the interview. A missing, unopened or poisoned interview must give no hint instead of an error.
 */
#include "sessions/language_hint.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "sessions/active_interview.h"
#include "support/fake_app.h"

namespace {

using testing_support::FakeApp;

// The app and the caller share one object, so what a case later changes through the pointer is
// what the hint reads.
std::shared_ptr<sessions::ActiveInterview> interview_in(FakeApp& app) {
  auto interview = std::make_shared<sessions::ActiveInterview>();
  app.states().manage(interview);
  return interview;
}

void open_interview(sessions::ActiveInterview& interview, std::string primary_language) {
  sessions::InterviewContext context;
  context.primary_language = std::move(primary_language);
  **interview.context.lock() = context;
}

TEST(WhisperLanguageHintTest, OnlyExactlyArOrEnGiveAHint) {
  FakeApp app;
  auto interview = interview_in(app);
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"ar", "ar"}, {"en", "en"}, {"mixed", std::nullopt}, {"AR", std::nullopt},
      {"", std::nullopt}, {"ar ", std::nullopt}, {"arabic", std::nullopt}};
  // The match is exact: "AR" and "ar " differ from "ar" only by case or a space and still give
  // nothing.
  for (const auto& [language, hint] : cases) {
    open_interview(*interview, language);
    EXPECT_EQ(sessions::whisper_language_hint(app), hint) << "\"" << language << "\"";
  }
}

TEST(WhisperLanguageHintTest, NoInterviewGivesNoHint) {
  FakeApp unregistered;
  EXPECT_EQ(sessions::whisper_language_hint(unregistered), std::nullopt);

  FakeApp closed;
  interview_in(closed);
  EXPECT_EQ(sessions::whisper_language_hint(closed), std::nullopt);

  FakeApp poisoned;
  auto interview = interview_in(poisoned);
  open_interview(*interview, "ar");
  try {
    // Unwinding through this guard poisons the context while it still holds "ar", so the missing
    // hint comes from the refused lock and not from the language.
    auto guard = interview->context.lock();
    throw std::runtime_error("a task failed inside");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(sessions::whisper_language_hint(poisoned), std::nullopt);
}

}  // namespace

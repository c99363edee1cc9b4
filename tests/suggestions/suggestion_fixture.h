// A round of candidate 1 under role 1 ("Engineer", job description "Build
// APIs") behind the real dispatcher, with the application's context cache
// registered, and helpers that warm and read the cache and call the
// question-history commands with the round id as text.
#pragma once

#include <optional>
#include <string>

#include "sessions/round_fixture.h"
#include "suggestions/session_cache.h"
#include "support/captured_output.h"

namespace testing_support {

class SuggestionFixture : public RoundFixture {
 protected:
  void SetUp() override {
    RoundFixture::SetUp();
    app.states().manage(cache);
  }

  static std::string id_text(std::int64_t session_id) { return std::to_string(session_id); }

  static std::string text_id_arg(const std::string& session_id) { return ipc::Json{{"sessionId", session_id}}.dump(); }

  // A command's reply (its JSON text, or the error text) and what it printed.
  struct Outcome {
    std::string reply;
    std::string printed;
  };
  Outcome call(const std::string& command, const std::string& args) {
    CapturedOutput captured(stdout);
    const ipc::Reply reply = invoke(dispatcher, command, args);
    return {reply.ok ? reply.json : error_text(reply), captured.text()};
  }

  Outcome warm(const std::string& session_id) { return call("warm_suggestion_cache", text_id_arg(session_id)); }

  // The round's context as the cache holds it after warming; fails the test
  // when warming fails.
  suggestions::SessionContextCache context(std::int64_t session_id) {
    const Outcome warmed = warm(id_text(session_id));
    EXPECT_EQ(warmed.reply, "null");
    const std::optional<suggestions::SessionContextCache> cached = cache->find(session_id);
    if (!cached) {
      ADD_FAILURE() << "round " << session_id << " was not cached";
      return {};
    }
    return *cached;
  }

  std::shared_ptr<suggestions::SessionCache> cache = std::make_shared<suggestions::SessionCache>();
};

}  // namespace testing_support

// A round of candidate 1 under role 1 ("Engineer", job description "Build
// APIs"), created long ago and still in progress, behind the real dispatcher
// with the context cache registered and the AI service a fake; helpers that
// ask for the round's reports and read what the fake was sent.
#pragma once

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "suggestions/suggestion_fixture.h"
#include "support/eventually.h"
#include "support/fake_http_service.h"
#include "support/scoped_environment.h"

namespace testing_support {

class ReportFixture : public SuggestionFixture {
 protected:
  void SetUp() override {
    SuggestionFixture::SetUp();
    environment.set("QUOREL_AI_BASE_URL", fake.base_url());
    environment.set("QUOREL_AI_API_KEY", "test-key");
    session_id =
        open_round("status, created_at, transcript_json", "'in_progress', '" + std::string(kEarlier) + "', '[]'");
  }

  static std::string report_args(std::int64_t session_id, const std::string& transcript,
                                  const std::string& scores = "[4,0,255]") {
    return R"({"sessionId":")" + id_text(session_id) + R"(","transcript":)" + nlohmann::json(transcript).dump() +
           R"(,"scores":)" + scores + "}";
  }

  static std::string partial_args(std::int64_t session_id, const std::string& transcript) {
    return nlohmann::json{{"sessionId", id_text(session_id)}, {"transcript", transcript}}.dump();
  }

  // The final report of the round with the given transcript, the fake
  // answering with content.
  Outcome report(const std::string& content, const std::string& transcript = "Q: Why Go?\nA: Speed.") {
    fake.answer(chat_reply(content));
    return call("generate_interview_report", report_args(session_id, transcript));
  }

  Outcome partial(const std::string& content, const std::string& transcript = "Q: Why Go?") {
    fake.answer(chat_reply(content));
    return call("generate_partial_report", partial_args(session_id, transcript));
  }

  // The body of the index-th request the fake received, as JSON.
  nlohmann::json sent(std::size_t index) {
    const auto requests = fake.requests();
    if (index >= requests.size()) {
      ADD_FAILURE() << "the AI service received " << requests.size() << " requests";
      return nlohmann::json::object();
    }
    return nlohmann::json::parse(requests[index].body);
  }

  // The user message of the last request.
  std::string prompt() { return sent(fake.requests().size() - 1)["messages"][1]["content"]; }

  std::string session_column(const std::string& name) { return round(session_id, name).at(0); }

  // Blocks until the fake has received count requests.
  void wait_for_requests(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + testing_support::kPatience;
    while (fake.requests().size() < count) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the AI service was not asked";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // The command on a thread of its own, to be answered later.
  std::future<ipc::Reply> in_background(const std::string& command, const std::string& args) {
    return std::async(std::launch::async, [this, command, args] { return invoke(dispatcher, command, args); });
  }

  ScopedEnvironment environment;
  FakeHttpService fake;
  std::int64_t session_id = 0;
};

}  // namespace testing_support

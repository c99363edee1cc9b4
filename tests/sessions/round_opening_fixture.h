// A started database with an administrator active and role 1 whose four
// question banks each hold one question of their own, so that a round's
// snapshot shows which bank it was taken from; the AI service is a fake.
#pragma once

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "candidates/candidate_fixture.h"
#include "support/eventually.h"
#include "support/fake_http_service.h"
#include "support/scoped_environment.h"

namespace testing_support {

// A stored bank of one question whose id and English text are both text.
inline std::string one_question_bank(const std::string& text) {
  return R"([{"id":")" + text + R"(","category":"general","text_en":")" + text +
         R"(","text_ar":"","rubric_en":"r","rubric_ar":"","focus_area":"","expected_depth":"",)"
         R"("follow_up_probes":[],"resume_connection":""}])";
}

// A reply of the AI service with count questions q1, q2, ...; bare leaves out
// the "questions" key around the list.
inline std::string ai_questions(int count, bool bare = false) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 1; i <= count; ++i) {
    list.push_back({{"id", std::string("q").append(std::to_string(i))},
                    {"text", std::string("Question ").append(std::to_string(i))},
                    {"category", "deep_dive"}, {"focus_area", "testing"}, {"expected_depth", "10_min"},
                    {"follow_up_probes", {"why"}}, {"resume_connection", "ACME"}});
  }
  return bare ? list.dump() : nlohmann::json{{"questions", list}}.dump();
}

class RoundOpeningFixture : public CandidateFixture {
 protected:
  void SetUp() override {
    CandidateFixture::SetUp();
    environment.set("QUOREL_AI_BASE_URL", fake.base_url());
    environment.set("QUOREL_AI_API_KEY", "test-key");
    sql("UPDATE roles SET question_bank_json = '" + one_question_bank("general") + "', interviewer_bank_json = '" +
        one_question_bank("interviewer") + "', recruiter_bank_json = '" + one_question_bank("recruiter") +
        "', hiring_manager_bank_json = '" + one_question_bank("hiring_manager") + "' WHERE id = 1");
  }

  // Arguments of a start for the candidate with the given extra members.
  static std::string start_args(std::int64_t candidate_id, const std::string& extra = "") {
    return R"({"candidateId":)" + std::to_string(candidate_id) + extra + "}";
  }

  // Blocks until the fake has received count requests: the start that sent
  // the last of them has left its first stretch and released the lock.
  void wait_for_requests(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + testing_support::kPatience;
    while (fake.requests().size() < count) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the AI service was not asked";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // A start of the candidate on a thread of its own, to be answered later.
  std::future<ipc::Reply> start_in_background(std::int64_t candidate_id) {
    return std::async(std::launch::async, [this, candidate_id] {
      return invoke(dispatcher, "start_interview_session", start_args(candidate_id));
    });
  }

  std::string round_count() { return scalar(connection(), "SELECT COUNT(*) FROM sessions"); }

  ScopedEnvironment environment;
  FakeHttpService fake;
};

}  // namespace testing_support

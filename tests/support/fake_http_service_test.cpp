// The fake's record of when it answered, which the benchmarks subtract as the
// service's own time: it must lie after the scripted delay and before the
// client has the answer, and be absent while the answer is still to come.
#include "support/fake_http_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stop_token>
#include <string>
#include <variant>

#include "http/client.h"
#include "support/eventually.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::FakeHttpService;
using testing_support::ScriptedAnswer;

http::Request post_to_fake(const FakeHttpService& service) {
  return http::Request{service.base_url() + "/v1/echo", {{"Content-Type", "application/json"}}, R"({"a":1})", {}};
}

struct AnswerTimeCase {
  const char* name;
  ScriptedAnswer answer;
};

class FakeHttpServiceAnswerTime : public ::testing::TestWithParam<AnswerTimeCase> {};

TEST_P(FakeHttpServiceAnswerTime, LiesBetweenTheDelayAndTheClientsReceipt) {
  FakeHttpService service;
  service.answer(GetParam().answer);
  const std::variant<http::Response, http::Failure> got = http::post(post_to_fake(service), {}, std::stop_token{});
  const Clock::time_point received_by_client = Clock::now();
  ASSERT_TRUE(std::holds_alternative<http::Response>(got)) << std::get<http::Failure>(got).message;
  EXPECT_EQ(std::get<http::Response>(got).body, GetParam().answer.body);

  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_TRUE(requests[0].answered_at.has_value()) << "the answer's time was not recorded";
  EXPECT_GE(*requests[0].answered_at, requests[0].received_at + GetParam().answer.delay);
  EXPECT_LE(*requests[0].answered_at, received_by_client);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FakeHttpServiceAnswerTime,
    ::testing::Values(AnswerTimeCase{"AtOnce", {200, R"({"ok":true})"}},
                      AnswerTimeCase{"AfterADelay", {200, R"({"ok":true})", "application/json",
                                                     std::chrono::milliseconds(40)}},
                      AnswerTimeCase{"AnError", {500, R"({"message":"down"})"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FakeHttpServiceAnswerTime, IsAbsentWhileTheAnswerIsStillToCome) {
  FakeHttpService service;  // its end cuts the stall short
  service.answer({200, "{}", "application/json", std::chrono::minutes(5)});
  std::stop_source cancel;
  auto pending = std::async(std::launch::async, [&, request = post_to_fake(service)] {
    return http::post(request, {}, cancel.get_token());
  });
  ASSERT_TRUE(testing_support::eventually([&] { return !service.requests().empty(); }, testing_support::kPatience));
  EXPECT_FALSE(service.requests()[0].answered_at.has_value());
  cancel.request_stop();
  pending.get();
}

}  // namespace

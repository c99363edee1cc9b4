// The fake's record of when it answered, which the benchmarks subtract as the
// service's own time: it must lie after the scripted delay and before the
// client has the answer, and be absent while the answer is still to come.
// Answers the test holds, which other cases use to act while a request surely
// waits: they must wait for the release and no longer, and never outlast the
// fake.
#include "support/fake_http_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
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

using Reply = std::variant<http::Response, http::Failure>;

std::future<Reply> post_in_background(const FakeHttpService& service, const std::string& body = R"({"a":1})") {
  http::Request request = post_to_fake(service);
  request.body = body;
  return std::async(std::launch::async, [request] { return http::post(request, {}, std::stop_token{}); });
}

// The body of a reply, or the failure's message marked as such.
std::string body_of(const Reply& reply) {
  if (const auto* response = std::get_if<http::Response>(&reply)) return response->body;
  return "<failed: " + std::get<http::Failure>(reply).message + ">";
}

bool received(const FakeHttpService& service, std::size_t count) {
  return testing_support::eventually([&] { return service.requests().size() >= count; }, testing_support::kPatience);
}

TEST(FakeHttpServiceHeldAnswers, WaitUntilReleasedAndThenGoTogetherWithLaterOnes) {
  FakeHttpService service;
  service.answer_always({200, R"({"ok":true})"});
  service.hold_answers();
  auto first = post_in_background(service);
  auto second = post_in_background(service);
  ASSERT_TRUE(received(service, 2));
  EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  EXPECT_EQ(second.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  EXPECT_FALSE(service.requests()[0].answered_at.has_value());

  service.release_answers();
  EXPECT_EQ(body_of(first.get()), R"({"ok":true})");
  EXPECT_EQ(body_of(second.get()), R"({"ok":true})");
  EXPECT_EQ(body_of(post_in_background(service).get()), R"({"ok":true})") << "a later answer was held";
  for (const auto& request : service.requests()) EXPECT_TRUE(request.answered_at.has_value());

  service.hold_answers();
  auto held_again = post_in_background(service);
  ASSERT_TRUE(received(service, 4));
  EXPECT_EQ(held_again.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  service.release_answers();
  EXPECT_EQ(body_of(held_again.get()), R"({"ok":true})");
}

// The test may see the request and release it before the answer's delay is
// over; the answer must not wait for a second release.
TEST(FakeHttpServiceHeldAnswers, AReleaseDuringTheDelayCounts) {
  FakeHttpService service;
  service.answer({200, R"({"ok":true})", "application/json", std::chrono::milliseconds(300)});
  service.hold_answers();
  auto pending = post_in_background(service);
  ASSERT_TRUE(received(service, 1));
  service.release_answers();
  service.hold_answers();  // for later answers only
  ASSERT_EQ(pending.wait_for(testing_support::kPatience), std::future_status::ready);
  EXPECT_EQ(body_of(pending.get()), R"({"ok":true})");
}

TEST(FakeHttpServiceHeldAnswers, AnAnswerScriptedAsHeldWaitsWhileOthersGo) {
  FakeHttpService service;
  ScriptedAnswer held{200, R"({"which":"held"})"};
  held.held = true;
  service.answer_when("first", held);
  service.answer_always({200, R"({"which":"free"})"});
  auto first = post_in_background(service, R"({"first":1})");
  ASSERT_TRUE(received(service, 1));
  EXPECT_EQ(body_of(post_in_background(service, R"({"second":1})").get()), R"({"which":"free"})");
  EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  service.release_answers();
  EXPECT_EQ(body_of(first.get()), R"({"which":"held"})");
}

// A case that fails before it releases its answers still ends: the fake's end
// lets them go.
TEST(FakeHttpServiceHeldAnswers, EndWithTheService) {
  auto service = std::make_unique<FakeHttpService>();
  service->answer_always({200, R"({"ok":true})"});
  service->hold_answers();
  auto pending = post_in_background(*service);
  ASSERT_TRUE(received(*service, 1));
  service.reset();
  ASSERT_EQ(pending.wait_for(testing_support::kPatience), std::future_status::ready);
  pending.get();  // an answer or a failure: only its end matters
}

}  // namespace

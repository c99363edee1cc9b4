/*
 * Runs the chat client against a local fake HTTP service. A test scripts the fake's answer first,
 * then makes the call, then checks the reply or the request that the fake recorded. The fixture
 * passes address, key and limits directly, while the settings test goes through environment
 * variables. Value and error are folded into one string, so that a table row needs a single
 * expected text.
 */
#include "ai/chat_client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

#include "runtime/task_pool.h"
#include "support/eventually.h"
#include "support/fake_http_service.h"

namespace {

using namespace std::chrono_literals;
using testing_support::chat_reply;
using testing_support::FakeHttpService;
using testing_support::ScriptedAnswer;

const nlohmann::json kMessages = nlohmann::json::array(
    {{{"role", "system"}, {"content", "sys"}}, {{"role", "user"}, {"content", "hi \u00e9"}}});

class ChatClientTest : public ::testing::Test {
 protected:
  // Built anew for each call, so a test can change `limits` up to the moment it uses call().
  ai::ChatService service() const { return ai::ChatService{fake.base_url(), "test-key", limits}; }

  // The text of the call's result: its value, or "error: " and its error.
  std::string call(double temperature = 0.25) {
    Result<std::string> reply = ai::call_chat_service(service(), kMessages, temperature, std::stop_token());
    return reply ? *reply : "error: " + reply.error();
  }

  FakeHttpService fake;
  http::Limits limits;
};

TEST_F(ChatClientTest, SendsOneExactRequest) {
  fake.answer(chat_reply("{}"));
  EXPECT_EQ(call(0.25), "{}");
  const auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/v1/chat/completions");
  EXPECT_EQ(request.body,
            R"({"messages":[{"content":"sys","role":"system"},{"content":"hi é","role":"user"}],)"
            R"("model":"openai/gpt-oss-20b","response_format":{"type":"json_object"},"temperature":0.25})");
  EXPECT_EQ(request.header("Authorization"), "Bearer test-key");
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  EXPECT_EQ(request.header("User-Agent"), "Quorel/0.1");
  EXPECT_EQ(request.header("Accept"), "");
  EXPECT_EQ(request.header("Expect"), "");
}

struct ReplyCase {
  const char* name;
  ScriptedAnswer answer;
  std::string expected;  // the reply, or "error: " and the error
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of ReplyCase.
// The cases are numbered, not named, in the test names; this puts the name into a failure's
// output.
void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.name; }

class ChatReplyTest : public ChatClientTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ChatReplyTest, ReadsTheFirstChoiceOrNamesTheFault) {
  fake.answer(GetParam().answer);
  EXPECT_EQ(call(), GetParam().expected);
}

const std::string kLongHtml = "<html><body>" + std::string(300, 'x') + "</body></html>";
// 250 letters make 500 bytes. The error keeps 240 characters, here 480 bytes; a cut at 240 bytes
// would keep 120 letters.
std::string arabic_body() {
  std::string body;
  for (int i = 0; i < 250; ++i) body += "\u0639";  // two bytes each
  return body;
}

// A `message` that is not a string is ignored and the body quoted instead, cut to 240 characters.
// Replies are decoded by their declared charset, so byte E9 in Latin-1 becomes é, while a stray FF
// in a reply without one becomes U+FFFD. The dropped body is 2002 bytes long, of which 1001 arrive
// and 1001 are reported missing. A hex escape takes in all hex digits that follow it, so \xe9 and
// \xff need a character such as the escaped quote next.
INSTANTIATE_TEST_SUITE_P(
    Table, ChatReplyTest,
    ::testing::Values(
        ReplyCase{"content", chat_reply(" {\"a\":1} \n"), " {\"a\":1} \n"},
        ReplyCase{"empty content", chat_reply(""), ""},
        ReplyCase{"null content", {200, R"({"choices":[{"message":{"content":null}}]})"},
                  "error: AI response missing message content"},
        ReplyCase{"no choices", {200, R"({"choices":[]})"}, "error: AI response missing message content"},
        ReplyCase{"created", {201, R"({"choices":[{"message":{"content":"ok"}}]})"}, "ok"},
        ReplyCase{"service message", {503, R"({"message":"Quota used up","code":7})"}, "error: Quota used up"},
        ReplyCase{"numeric message", {503, R"({"message":5})"}, R"(error: Quorel access error (503): {"message":5})"},
        ReplyCase{"long page", {502, kLongHtml, "text/html"},
                  "error: Quorel access error (502): " + kLongHtml.substr(0, 240)},
        ReplyCase{"arabic page", {502, arabic_body(), "text/plain; charset=utf-8"},
                  "error: Quorel access error (502): " + arabic_body().substr(0, 480)},
        ReplyCase{"empty body", {404, "", "text/plain"}, "error: Quorel access error (404): "},
        ReplyCase{"plain text", {200, "all good", "text/plain"},
                  "error: Failed to parse AI response: expected value at line 1 column 1"},
        ReplyCase{"latin-1", {200, "{\"choices\":[{\"message\":{\"content\":\"caf\xe9\"}}]}",
                              "application/json; charset=ISO-8859-1"},
                  "caf\u00e9"},
        ReplyCase{"bad utf-8", {200, "{\"choices\":[{\"message\":{\"content\":\"a\xff\"}}]}"}, "a\uFFFD"},
        ReplyCase{"dropped", {200, std::string(2000, ' ') + "{}", "application/json", 0ms, true},
                  "error: Failed to read AI response: transfer closed with 1001 bytes remaining to read"}));

TEST_F(ChatClientTest, AStalledServiceRunsIntoTheTimeLimit) {
  limits.total = 300ms;
  fake.answer(ScriptedAnswer{200, "{}", "application/json", 10s});
  const std::string reply = call();
  // Only the start is compared, because the message goes on with the time measured.
  EXPECT_TRUE(reply.starts_with("error: Failed to call Quorel AI proxy: Operation timed out after ")) << reply;
}

TEST_F(ChatClientTest, ABodyPastTheBoundIsRefused) {
  limits.max_body = 100;
  fake.answer(chat_reply(std::string(500, 'x')));
  EXPECT_EQ(call(), "error: Failed to read AI response: the response is larger than 100 bytes");
}

TEST_F(ChatClientTest, ACancelledTaskAbortsItsTransfer) {
  fake.answer(ScriptedAnswer{200, "{}", "application/json", 10min});
  runtime::TaskPool pool;
  std::promise<Result<std::string>> result;
  runtime::TaskHandle task = pool.spawn(
      [&](std::stop_token stop) { result.set_value(ai::call_chat_service(service(), kMessages, 0.25, stop)); });
  // Gives the pool time to start the task and its transfer before the abort.
  std::this_thread::sleep_for(100ms);
  task.abort();
  auto reply = result.get_future();
  // An assertion, not an expectation: get() below would block if the call had not returned.
  ASSERT_EQ(reply.wait_for(testing_support::kPatience), std::future_status::ready);
  EXPECT_EQ(reply.get().error(), "Failed to call Quorel AI proxy: the request was cancelled");
}

// The base address points to the fake, so that a request sent in spite of the missing key would be
// seen. Both key variables are cleared, since either one is enough, as the second half shows with
// GROQ_API_KEY alone.
TEST(ChatServiceSettingsTest, WithoutAKeyNothingIsSent) {
  FakeHttpService fake;
  setenv("QUOREL_AI_BASE_URL", fake.base_url().c_str(), 1);
  unsetenv("QUOREL_AI_API_KEY");
  unsetenv("GROQ_API_KEY");
  Result<std::string> reply = ai::call_proxy_chat_content(kMessages, 0.25, std::stop_token());
  EXPECT_EQ(reply.error(),
            "The AI service key is not set: set QUOREL_AI_API_KEY (or GROQ_API_KEY) in the environment or a .env file");
  EXPECT_TRUE(fake.requests().empty());

  setenv("GROQ_API_KEY", "speech-key", 1);
  fake.answer(chat_reply("done"));
  EXPECT_EQ(*ai::call_proxy_chat_content(kMessages, 0.35, std::stop_token()), "done");
  EXPECT_EQ(fake.requests().at(0).header("Authorization"), "Bearer speech-key");
  // The temperature is the last key in alphabetical order, so the closing brace also proves that
  // no digits follow 0.35.
  EXPECT_NE(fake.requests().at(0).body.find("\"temperature\":0.35}"), std::string::npos);
  unsetenv("GROQ_API_KEY");
  unsetenv("QUOREL_AI_BASE_URL");
}

// An empty `message` still counts as the service's own text and gives an empty error. An array is
// no object with a `message`, so it is quoted whole. A body of exactly 240 characters is not cut.
TEST(FriendlyProxyErrorTest, CutsAtCharactersNotBytes) {
  EXPECT_EQ(ai::friendly_proxy_error(429, R"({"message":""})"), "");
  EXPECT_EQ(ai::friendly_proxy_error(500, R"(["message"])"), R"(Quorel access error (500): ["message"])");
  EXPECT_EQ(ai::friendly_proxy_error(500, std::string(240, 'a')),
            "Quorel access error (500): " + std::string(240, 'a'));
}

}  // namespace

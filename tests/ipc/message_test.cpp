/*
 * Feeds raw bridge messages to ipc::parse_message and checks the command name, the form its
 * arguments come back in, or the exact error text. The table and the nesting and size tests go
 * through parsed(), which flattens the result to one string. The last test passes the parsed
 * message on to a dispatcher holding a single command, where a fault inside the arguments first
 * comes to light.
 */
#include "ipc/message.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "ipc/dispatcher.h"
#include "json/sample_record.h"
#include "support/fake_app.h"

namespace {

// "{command} text {args}", "{command} value {json}" or "{command} bytes {b,b,...}"; the error text on failure.
std::string parsed(const std::string& text) {
  const Result<ipc::Message> message = ipc::parse_message(text);
  if (!message) return message.error();
  std::string shown = message->command;
  // The text is shown untouched, so spacing that a parse and a dump would lose stays visible to
  // the comparison.
  if (const auto* arguments = std::get_if<ipc::ArgumentText>(&message->body)) return shown + " text " + arguments->text;
  if (const auto* value = std::get_if<ipc::Json>(&message->body)) return shown + " value " + value->dump();
  shown += " bytes ";
  // std::to_string prints the byte as a number, not a character, and a comma follows each one: 0
  // and 255 give "0,255,".
  for (const std::uint8_t byte : std::get<std::vector<std::uint8_t>>(message->body)) shown += std::to_string(byte) + ",";
  return shown;
}

struct MessageCase {
  const char* text;
  const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup and names a failing row by its
// message text instead of dumping the struct's bytes.
void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.text; }

class ParseMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ParseMessageTest, KeepsTheArgumentsAsTheirText) { EXPECT_EQ(parsed(GetParam().text), GetParam().expected); }

// A raw array wins over args, and its elements -1, 1.5 and "a" each become 0 instead of failing
// the message. A raw that is no array gives way to args, and with neither the body is an empty
// object value. For a repeated key the column is that of the colon after its second occurrence, so
// the fault is reported before the second value.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseMessageTest,
    ::testing::Values(
        MessageCase{R"({"cmd":"get_role","args":{"id":4, "x" :[1]}})", R"(get_role text {"id":4, "x" :[1]})"},
        MessageCase{" { \"args\" : [ 1 ] , \"cmd\" : \"x\" , \"other\" : {} } ", "x text [ 1 ]"},
        MessageCase{R"({"cmd":"x"})", "x value {}"},
        MessageCase{R"({"cmd":"x","raw":[0,255,-1,1.5,"a"],"args":{}})", "x bytes 0,255,0,0,0,"},
        MessageCase{R"({"cmd":"x","raw":"no array","args":null})", "x text null"},
        MessageCase{R"({"cmd":1,"args":{}})", "malformed invocation"},
        MessageCase{R"({"args":{}})", "malformed invocation"},
        MessageCase{R"(["x"])", "malformed invocation"},
        MessageCase{R"({"cmd":"x","args":{})", "malformed invocation: EOF while parsing an object at line 1 column 20"},
        MessageCase{R"({"cmd":"x"} {})", "malformed invocation: trailing characters at line 1 column 13"},
        MessageCase{"", "malformed invocation: EOF while parsing a value at line 1 column 0"},
        // The message is a record of the bridge's own: it may not repeat its keys either.
        MessageCase{R"({"cmd":"x","cmd":"y"})", "malformed invocation: duplicate field `cmd` at line 1 column 17"},
        MessageCase{R"({"cmd":"x","args":{"a":1},"args":{"a":2}})",
                    "malformed invocation: duplicate field `args` at line 1 column 33"},
        MessageCase{R"({"cmd":"x","raw":[],"raw":[1]})", "malformed invocation: duplicate field `raw` at line 1 column 26"}));

TEST(ParseMessageTest, HostileNestingFailsInsteadOfOverflowingTheStack) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The 18 characters before the brackets and 128 brackets make column 146. The message's own
  // object takes one of the 128 levels allowed, so the 128th bracket is one too deep.
  EXPECT_EQ(parsed(R"({"cmd":"x","args":)" + deep + "}"),
            "malformed invocation: recursion limit exceeded at line 1 column 146");
}

// A message over the bound is refused by its length alone: the text below is
// no JSON, and the reader would have said so at its first character.
TEST(ParseMessageTest, AMessageOverTheBoundIsRefusedUnread) {
  std::string text(ipc::kMaxMessageBytes + 1, '?');
  EXPECT_EQ(parsed(text), "Message too large (67108865 bytes). Max is 64 MiB.");
  // One character less is exactly 64 MiB, 67108864 bytes, which is still let through to the
  // reader.
  text.pop_back();
  EXPECT_EQ(parsed(text), "malformed invocation: expected value at line 1 column 1");
}

// From the message text the bridge posts to the reply, as the shell runs it.
TEST(MessageDispatchTest, ARecordThatRepeatsAKeyIsRefused) {
  testing_support::FakeApp app;
  runtime::TaskPool tasks;
  ipc::Dispatcher dispatcher(
      {ipc::command("save_sample", ipc::CommandKind::Sync,
                    [](const testing_support::Sample& sample) { return sample.name; },
                    ipc::Arg<testing_support::Sample>{"sample"})},
      app, tasks);
  // The callback writes to a local by reference, so this helper suits only commands that answer
  // before dispatch() returns, as the Sync one above does.
  const auto reply_to = [&](const std::string& text) {
    Result<ipc::Message> message = ipc::parse_message(text);
    if (!message) return ipc::Reply::failure(message.error());
    ipc::Reply reply;
    dispatcher.dispatch(ipc::Invocation{message->command, std::move(message->body), "main",
                                        [&reply](ipc::Reply answer) { reply = std::move(answer); }});
    return reply;
  };

  const ipc::Reply accepted = reply_to(R"({"cmd":"save_sample","args":{"sample":{"name":"a","count":2}}})");
  EXPECT_TRUE(accepted.ok);
  EXPECT_EQ(accepted.json, R"("a")");

  // The repeated key sits inside args, which parse_message keeps as text, so it is still there to
  // be found when the Sample is read.
  const ipc::Reply refused = reply_to(R"({"cmd":"save_sample","args":{"sample":{"name":"a","name":"b"}}})");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.json, R"("invalid args `sample` for command `save_sample`: duplicate field `name`")");
}

}  // namespace

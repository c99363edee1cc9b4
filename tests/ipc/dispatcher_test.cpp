/*
 * Sends commands through ipc::Dispatcher and compares each reply, as JSON or as error text, with
 * what the page should receive. Most cases use a small command table built here, whose handlers
 * mostly echo their decoded arguments, so that a reply shows how an argument was read. Another
 * fixture holds commands back until a state they use is released and checks the order in which
 * they then run. The last fixture uses the application's own table. Every test gets a new app,
 * task pool and dispatcher, so a state managed in one does not reach the next.
 */
#include "ipc/dispatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ipc/command_table.h"
#include "json/sample_record.h"
#include "support/captured_output.h"
#include "support/eventually.h"
#include "support/fake_app.h"
#include "support/invoke.h"
#include "text/log_line.h"

namespace {

using ipc::Arg;
using ipc::CommandKind;
using ipc::OptionalArg;
using testing_support::error_text;
using testing_support::FakeApp;
using testing_support::invoke;
using testing_support::Sample;

// The state that "bump" injects. It is left unmanaged at first, so that the failure for a missing
// state can be seen too.
struct Counter {
  int value = 0;
};

// Joins both decoded values into one reply: direction "up" and step -3 give "up -3".
std::string move_window(const std::string& direction, std::int32_t step) {
  return direction + " " + std::to_string(step);
}

// Builds the table for DispatcherTest. The descriptors after each handler match its parameters in
// order, so the two must change together; the string in an Arg or OptionalArg is the key looked up
// in the arguments. The handlers cover 32-bit and 64-bit integers, an optional, a record and an
// injected state, and there is one failure that is returned and one that is thrown.
std::vector<ipc::Command> test_commands() {
  return {
      ipc::command("move_window", CommandKind::Sync, move_window, Arg<std::string>{"direction"},
                   Arg<std::int32_t>{"step"}),
      ipc::command("set_window_height", CommandKind::Sync, [](std::uint32_t height) { return height; },
                   Arg<std::uint32_t>{"height"}),
      ipc::command("get_role", CommandKind::Sync, [](std::int64_t id) { return id; }, Arg<std::int64_t>{"id"}),
      ipc::command("list_roles", CommandKind::Sync,
                   [](std::optional<bool> include_closed) {
                     // An empty optional gives "none", which keeps a missing or null key apart
                     // from an explicit false.
                     return include_closed ? std::string(*include_closed ? "true" : "false") : std::string("none");
                   },
                   OptionalArg<bool>{"includeClosed"}),
      ipc::command("bump", CommandKind::Sync, [](Counter& counter) { return ++counter.value; },
                   ipc::State<Counter>{"counter"}),
      ipc::command("fails", CommandKind::Sync, []() -> Result<int> { return error("Role 7 not found"); }),
      ipc::command("throws", CommandKind::Sync, []() -> int { throw std::runtime_error("library failure"); }),
      ipc::command("classify_role", CommandKind::Async, [](const std::string& title) { return title; },
                   Arg<std::string>{"title"}),
      ipc::command("save_sample", CommandKind::Sync, [](const Sample& sample) { return sample; }, Arg<Sample>{"sample"}),
  };
}

class DispatcherTest : public ::testing::Test {
 protected:
  FakeApp app;
  runtime::TaskPool tasks;
  // Declared after app and tasks because its initializer uses both; it is also destroyed before
  // them.
  ipc::Dispatcher dispatcher{test_commands(), app, tasks};
};

TEST_F(DispatcherTest, NamesMatchExactly) {
  EXPECT_EQ(invoke(dispatcher, "list_roles").json, "\"none\"");
  // Wrong case, stray spaces, a missing letter, an empty name and a hyphen for the underscore all
  // miss. The error repeats the name exactly as sent, spaces included.
  for (const std::string name : {"List_roles", "list_roles ", " list_roles", "list_role", "LIST_ROLES", "", "list-roles"}) {
    EXPECT_EQ(error_text(invoke(dispatcher, name)), "Command " + name + " not found") << "name: '" << name << "'";
  }
}

// One row of the decoding table. When ok is true, expected is compared with the reply's JSON text,
// so a string carries its quotes; otherwise it is compared with the whole error text.
struct DecodingCase {
  const char* command;
  const char* args;
  const char* expected;  // a JSON value on success, else the error text
  bool ok;
};

DecodingCase decodes(const char* command, const char* args, const char* json) { return {command, args, json, true}; }
DecodingCase fails(const char* command, const char* args, const char* text) { return {command, args, text, false}; }

// GoogleTest finds this by argument-dependent lookup and prints a failing row as its command and
// arguments instead of as raw bytes.
void PrintTo(const DecodingCase& c, std::ostream* out) { *out << c.command << " " << c.args; }

class ArgumentDecodingTest : public DispatcherTest, public ::testing::WithParamInterface<DecodingCase> {};

// Each case is sent twice: as the text the shell's bridge hands over and as a
// value parsed in the process. Both decode by one rule.
TEST_P(ArgumentDecodingTest, DecodesOrFailsWithTheReadersText) {
  const DecodingCase& c = GetParam();
  const ipc::Reply from_text = invoke(dispatcher, c.command, c.args);
  const ipc::Reply from_value = testing_support::invoke_raw(dispatcher, c.command, ipc::Json::parse(c.args)).reply;
  for (const ipc::Reply& reply : {from_text, from_value}) {
    if (c.ok) {
      // Checked before the JSON, so that an unexpected failure shows its error text and not just a
      // mismatch.
      ASSERT_TRUE(reply.ok) << error_text(reply);
      EXPECT_EQ(reply.json, c.expected);
    } else {
      // A success reaches error_text as "<ok: ...>", so a command that should have failed shows
      // the value it returned.
      EXPECT_EQ(error_text(reply), c.expected);
    }
  }
}

// The integer rows sit at the edges of their types: -2147483648 and 4294967295 still fit i32 and
// u32, while 2147483648 and 9223372036854775808 are one too many for i32 and i64. 9007199254740993
// is 2^53 + 1, which a double cannot hold, so its unchanged return shows that ids do not pass
// through floating point. 5.0 and 1e2 are refused although their values are whole. A key spelled
// include_closed is simply not read, and a record sent as an array fills its fields by position.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentDecodingTest,
    ::testing::Values(
        decodes("move_window", R"({"direction":"up","step":-3})", R"("up -3")"),
        fails("move_window", R"({"direction":"up"})",
                     "invalid args `step` for command `move_window`: command move_window missing required key step"),
        fails("move_window", R"({"step":1})",
                     "invalid args `direction` for command `move_window`: command move_window missing required key "
                     "direction"),
        // Decoding stops at the first parameter that fails.
        fails("move_window", R"({"direction":1,"step":"x"})",
                     "invalid args `direction` for command `move_window`: invalid type: integer `1`, expected a string"),
        fails("move_window", R"({"direction":null,"step":1})",
                     "invalid args `direction` for command `move_window`: invalid type: null, expected a string"),
        fails("move_window", R"({"direction":"up","step":"5"})",
                     "invalid args `step` for command `move_window`: invalid type: string \"5\", expected i32"),
        fails("move_window", R"({"direction":"up","step":5.0})",
                     "invalid args `step` for command `move_window`: invalid type: floating point `5.0`, expected i32"),
        fails("move_window", R"({"direction":"up","step":1e2})",
                     "invalid args `step` for command `move_window`: invalid type: floating point `100.0`, expected "
                     "i32"),
        fails("move_window", R"({"direction":"up","step":2147483648})",
                     "invalid args `step` for command `move_window`: invalid value: integer `2147483648`, expected i32"),
        decodes("move_window", R"({"direction":"up","step":-2147483648})", R"("up -2147483648")"),
        fails("move_window", R"({"direction":"up","step":true})",
                     "invalid args `step` for command `move_window`: invalid type: boolean `true`, expected i32"),
        fails("move_window", R"({"direction":"up","step":[1]})",
                     "invalid args `step` for command `move_window`: invalid type: sequence, expected i32"),
        decodes("set_window_height", R"({"height":4294967295})", "4294967295"),
        fails("set_window_height", R"({"height":-1})",
                     "invalid args `height` for command `set_window_height`: invalid value: integer `-1`, expected "
                     "u32"),
        decodes("get_role", R"({"id":9007199254740993})", "9007199254740993"),
        fails("get_role", R"({"id":9223372036854775808})",
                     "invalid args `id` for command `get_role`: invalid value: integer `9223372036854775808`, "
                     "expected i64"),
        fails("get_role", R"({"id":{"value":1}})",
                     "invalid args `id` for command `get_role`: invalid type: map, expected i64"),
        decodes("list_roles", R"({})", R"("none")"),
        decodes("list_roles", R"({"includeClosed":null})", R"("none")"),
        decodes("list_roles", R"({"includeClosed":false})", R"("false")"),
        decodes("list_roles", R"({"include_closed":true})", R"("none")"),
        fails("list_roles", R"({"includeClosed":"yes"})",
                     "invalid args `includeClosed` for command `list_roles`: invalid type: string \"yes\", expected a "
                     "boolean"),
        // Values sent under the names of injected parameters are never read.
        decodes("get_role", R"({"id":4,"app":"x","db":null,"window":7,"state":{}})", "4"),
        // An argument body that is not an object has no keys.
        fails("get_role", R"([4])",
                     "invalid args `id` for command `get_role`: command get_role missing required key id"),
        decodes("save_sample", R"({"sample":["a",1,null]})",
                R"({"name":"a","count":1,"note":null,"items":[],"ratio":0.0})"),
        fails("save_sample", R"({"sample":{"count":1}})",
              "invalid args `sample` for command `save_sample`: missing field `name`")));

// A parsed value keeps only the last of two equal keys, so only the text that
// the bridge hands over can show the repetition.
TEST_F(DispatcherTest, ArgumentTextRefusesAKeyThatIsReadTwice) {
  // Each pair is the argument text and the expected error_text. A repeat is named by its own key,
  // be it in the record, in one of its items or in the arguments, but it is reported under the
  // parameter "sample". In the last row the fields left out take defaults, among them a count of
  // 7.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"sample":{"name":"a","count":1,"name":"b"}})",
       "invalid args `sample` for command `save_sample`: duplicate field `name`"},
      {R"({"sample":{"name":"a","items":[{"label":"x","label":"y"}]}})",
       "invalid args `sample` for command `save_sample`: duplicate field `label`"},
      {R"({"sample":{"name":"a"},"sample":{"name":"b"}})",
       "invalid args `sample` for command `save_sample`: duplicate field `sample`"},
      // Keys that nothing reads may repeat, in the arguments as in a record.
      {R"({"sample":{"name":"a","extra":1,"extra":2},"other":1,"other":2})",
       R"(<ok: {"name":"a","count":7,"note":null,"items":[],"ratio":0.0}>)"},
  };
  for (const auto& [args, expected] : cases) {
    EXPECT_EQ(error_text(invoke(dispatcher, "save_sample", args)), expected) << args;
  }
  // Holds "direction" and "step" one level down, as a key and as a plain string. A search that
  // lost track of nesting would take them for the arguments' own keys.
  const std::string filler = R"("filler":[1,2,3,{"direction":"down"},"step"],)";
  // Parameters are read in the order declared, not in the order sent. In the third row "step"
  // repeats early in the text, but "direction" is read first, decodes well from behind the filler,
  // and leaves the repeat of "step" as the first failure.
  const std::vector<std::pair<std::string, std::string>> move_cases = {
      {R"({"direction":"up","step":1,"step":2})", "invalid args `step` for command `move_window`: duplicate field `step`"},
      // The repeat lies past values and keys that are not read, nested ones named alike.
      {R"({"direction":"up","step":1,)" + filler + R"("direction":"down"})",
       "invalid args `direction` for command `move_window`: duplicate field `direction`"},
      {R"({"step":1,"step":2,)" + filler + R"("direction":"up"})",
       "invalid args `step` for command `move_window`: duplicate field `step`"},
      // A value that does not decode is reported before its key's repeat.
      {R"({"direction":"up","step":"x","step":2})",
       "invalid args `step` for command `move_window`: invalid type: string \"x\", expected i32"},
  };
  for (const auto& [args, expected] : move_cases) {
    EXPECT_EQ(error_text(invoke(dispatcher, "move_window", args)), expected) << args;
  }
}

// Text the bridge never hands over, since it refuses a malformed message; a
// caller holding argument text gets the failure under the first parameter
// read, wherever in the object it lies, unless an earlier failure comes first.
TEST_F(DispatcherTest, MalformedArgumentTextFailsTheFirstParameterRead) {
  // The rows behave like one pass from left to right for "direction": its value is decoded where
  // it stands, then the rest of the object is searched for a repeat. Whichever trouble comes first
  // in the text is therefore the one reported: a wrong type at once, a second "direction" before a
  // later broken array, a broken array before a later second "direction".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "invalid args `direction` for command `move_window`: EOF while parsing a value"},
      {R"({"direction":"up","step":1)", "invalid args `direction` for command `move_window`: EOF while parsing an object"},
      {R"({"direction":"up","step":1,"other":[1,]})",
       "invalid args `direction` for command `move_window`: trailing comma"},
      {R"({"other":tru,"direction":"up","step":1})", "invalid args `direction` for command `move_window`: expected ident"},
      // Inside a value that is read, but not first.
      {R"({"direction":"up","step":[1,]})", "invalid args `direction` for command `move_window`: trailing comma"},
      // A value that does not decode is reported before a failure further on.
      {R"({"direction":1,"step":[1,]})",
       "invalid args `direction` for command `move_window`: invalid type: integer `1`, expected a string"},
      {R"({"direction":"up","direction":"x","step":[1,]})",
       "invalid args `direction` for command `move_window`: duplicate field `direction`"},
      {R"({"direction":"up","step":[1,],"direction":"x"})",
       "invalid args `direction` for command `move_window`: trailing comma"},
      // What follows the object is not looked at.
      {R"({"direction":"up","step":1} x)", "<ok: \"up 1\">"},
  };
  for (const auto& [args, expected] : cases) {
    EXPECT_EQ(error_text(invoke(dispatcher, "move_window", args)), expected) << args;
  }
}

TEST_F(DispatcherTest, BytesPayloadCannotCarryNamedArguments) {
  // The error says that the body was bytes, which sets this case apart from an object or array
  // that lacks the key.
  const auto answer = testing_support::invoke_raw(dispatcher, "get_role", std::vector<std::uint8_t>{1, 2});
  EXPECT_EQ(error_text(answer.reply),
            "invalid args `id` for command `get_role`: command get_role expected a value for key id but the IPC call "
            "used a bytes payload");
}

TEST_F(DispatcherTest, InjectsManagedStateFoundByType) {
  EXPECT_EQ(error_text(invoke(dispatcher, "bump")),
            "state not managed for field `counter` on command `bump`. Register the state at start-up before a "
            "command uses it.");
  // manage is given no name, so the type alone ties this object to the command; "counter" serves
  // the error text. The dispatcher already exists here, so a state may be added after it was
  // built.
  app.states().manage(std::make_shared<Counter>());
  EXPECT_EQ(invoke(dispatcher, "bump").json, "1");
  // 2 shows that both calls reached the same Counter and not a copy.
  EXPECT_EQ(invoke(dispatcher, "bump").json, "2");
}

TEST_F(DispatcherTest, OperationErrorsAndThrownFailuresReachThePageAsText) {
  // A returned error and the what() of a thrown exception both become the reply's text with
  // nothing added.
  EXPECT_EQ(error_text(invoke(dispatcher, "fails")), "Role 7 not found");
  EXPECT_EQ(error_text(invoke(dispatcher, "throws")), "library failure");
  EXPECT_EQ(invoke(dispatcher, "list_roles").json, "\"none\"");  // the dispatcher carries on
}

TEST_F(DispatcherTest, AsynchronousCommandsDecodeAndReplyFromTheirTask) {
  const auto good = testing_support::invoke_raw(dispatcher, "classify_role", ipc::Json::parse(R"({"title":"QA"})"));
  EXPECT_EQ(good.reply.json, "\"QA\"");
  EXPECT_NE(good.replied_on, std::this_thread::get_id());

  // A failure to decode is also answered from the task, so a caller of an asynchronous command
  // gets no reply on its own thread even for bad arguments.
  const auto bad = testing_support::invoke_raw(dispatcher, "classify_role", ipc::Json::parse(R"({"title":3})"));
  EXPECT_EQ(error_text(bad.reply),
            "invalid args `title` for command `classify_role`: invalid type: integer `3`, expected a string");
  EXPECT_NE(bad.replied_on, std::this_thread::get_id());
}

TEST_F(DispatcherTest, SynchronousCommandsReplyBeforeDispatchReturns) {
  const auto answer = testing_support::invoke_raw(dispatcher, "list_roles", ipc::Json::object());
  EXPECT_EQ(answer.replied_on, std::this_thread::get_id());
}

// A state that start-up registers late, and what the commands that use it saw.
struct Journal {
  // Guards lines, since "note_later" appends from a pool thread while other notes run on the
  // test's thread.
  std::mutex mutex;
  std::vector<std::string> lines;
};

// Its commands depend on Journal in different ways: "note" and "note_later" inject it,
// "note_through_app" only declares the use with also_uses, and "free" has nothing to do with it.
class AwaitedStateTest : public ::testing::Test {
 protected:
  // "note" records its text, adding " on a task" when it runs off the test's
  // thread; noting "a" also sends a note of its own while it runs.
  std::vector<ipc::Command> journal_commands() {
    const auto note = [this](Journal& journal, const std::string& text) {
      // Sent before the lock is taken: the mutex is not recursive, so a nested note that ran at
      // once on this thread would otherwise block on it forever.
      if (text == "a") log.send(*dispatcher, "note", R"({"text":"sent by a"})");
      std::lock_guard lock(journal.mutex);
      journal.lines.push_back(text + (std::this_thread::get_id() == test_thread ? "" : " on a task"));
      return text;
    };
    return {
        ipc::command("note", CommandKind::Sync, note, ipc::State<Journal>{"journal"}, Arg<std::string>{"text"}),
        ipc::command("note_later", CommandKind::Async, note, ipc::State<Journal>{"journal"}, Arg<std::string>{"text"}),
        ipc::also_uses<Journal>(ipc::command("note_through_app", CommandKind::Sync, [] { return 0; })),
        ipc::command("free", CommandKind::Sync, [] { return 1; }),
    };
  }

  const std::thread::id test_thread = std::this_thread::get_id();
  FakeApp app;
  testing_support::ReplyLog log;
  runtime::TaskPool tasks;
  // The handlers in this table reach back to this very member. That works because they read the
  // pointer when a command runs, by which time it is set.
  std::unique_ptr<ipc::Dispatcher> dispatcher = std::make_unique<ipc::Dispatcher>(journal_commands(), app, tasks);
};

TEST_F(AwaitedStateTest, CommandsThatUseItWaitForItsReleaseAndThenRunInTheOrderTheyCame) {
  // Must come before the first send. From here on a command that uses Journal is held, where one
  // with an unmanaged state would otherwise fail at once, as "bump" does.
  dispatcher->await_state<Journal>();
  log.send(*dispatcher, "note", R"({"text":"a"})");
  log.send(*dispatcher, "free");
  log.send(*dispatcher, "note_later", R"({"text":"b"})");
  log.send(*dispatcher, "note_through_app");
  log.send(*dispatcher, "note", R"({"text":"c"})");
  // Of the five commands sent, just "free" has replied. "note_through_app" is held for its
  // declared use alone, as its handler takes no state.
  EXPECT_EQ(log.replies(), std::vector<std::string>{"free -> <ok: 1>"});

  auto journal = std::make_shared<Journal>();
  // Managed before the release, because the held commands look for the Journal as soon as they
  // run.
  app.states().manage(journal);
  dispatcher->release<Journal>();
  // Synchronous ones ran on the releasing thread, in order; the note that "a"
  // sent while the held ones ran came after them, not before.
  std::vector<std::string> replies = log.replies(6, testing_support::kPatience);
  // Six replies are awaited: five for the commands sent here and one for the note that "a" sends.
  // "note_later" runs on the pool and may finish at any point among them, so its reply is taken
  // out before the order of the rest is compared.
  std::erase(replies, "note_later -> <ok: \"b\">");
  EXPECT_EQ(replies, (std::vector<std::string>{"free -> <ok: 1>", "note -> <ok: \"a\">", "note_through_app -> <ok: 0>",
                                               "note -> <ok: \"c\">", "note -> <ok: \"sent by a\">"}));
  {
    std::lock_guard lock(journal->mutex);
    std::vector<std::string> lines = journal->lines;
    // Exactly one line with the suffix shows that the asynchronous note ran once and off this
    // thread. The lines left have no suffix, so they were written on the test's thread.
    EXPECT_EQ(std::erase(lines, "b on a task"), 1u) << ::testing::PrintToString(journal->lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "c", "sent by a"}));
  }

  // Released, it holds nothing any more.
  log.send(*dispatcher, "note", R"({"text":"d"})");
  // Asked for without waiting: the reply to "d" must be there as soon as send returns.
  EXPECT_EQ(log.replies().back(), "note -> <ok: \"d\">");
}

// Runs the application's own table. The fixture manages no state itself, so a test of a command
// that injects one has to register it first.
class ApplicationCommandsTest : public ::testing::Test {
 protected:
  FakeApp app;
  runtime::TaskPool tasks;
  ipc::Dispatcher dispatcher{ipc::command_table(), app, tasks};
};

TEST_F(ApplicationCommandsTest, VersionIsFixed) {
  EXPECT_EQ(invoke(dispatcher, "get_app_version").json, "\"0.1.0\"");
  EXPECT_EQ(error_text(invoke(dispatcher, "List_roles")), "Command List_roles not found");
}

TEST_F(ApplicationCommandsTest, ExitAppAsksForStatusZero) {
  EXPECT_EQ(invoke(dispatcher, "exit_app").json, "null");
  // FakeApp keeps the status that was asked for, so the test goes on and can read it.
  EXPECT_EQ(app.exit_status(), 0);
}

TEST_F(ApplicationCommandsTest, PipelineLogPrintsOneLineWhateverThePageSends) {
  // Captures standard output around a single call. The message is written with dump(), so quotes,
  // line breaks and control characters arrive as valid JSON.
  const auto printed = [&](const std::string& message) {
    testing_support::CapturedOutput captured(stdout);
    const ipc::Reply reply = invoke(dispatcher, "pipeline_log", ipc::Json{{"message", message}}.dump());
    EXPECT_EQ(reply.json, "null");
    return captured.text();
  };
  // Quotes, a tab and letters outside ASCII must come out unchanged.
  const std::string plain = "[pipeline] chunk 3: «مرحبا» \t{\"rms\":0.5}";
  EXPECT_EQ(printed(plain), plain + "\n");
  // The line break and the escape byte are printed as visible text, so a message can neither begin
  // a second line that looks like a log entry nor steer the terminal.
  EXPECT_EQ(printed("ok\n[quorel] fatal: forged\x1b[2J"), "ok\\n[quorel] fatal: forged\\x1b[2J\n");
  const std::string flood = printed(std::string(10 << 20, 'x'));
  // The limit counts the message alone. The note about the cut and the line break come on top of
  // it, and the size named there is that of the whole message: 10 << 20 = 10485760.
  EXPECT_EQ(flood.size(), text::kMaxLogLineBytes + std::string(" [cut: 10485760 bytes in all]\n").size());

  EXPECT_EQ(error_text(invoke(dispatcher, "pipeline_log")),
            "invalid args `message` for command `pipeline_log`: command pipeline_log missing required key message");
}

}  // namespace

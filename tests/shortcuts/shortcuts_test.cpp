/*
 * Drives the shortcut commands through an ipc dispatcher against a fake app and an in-memory
 * shortcut service, then compares the replies, the service's set, the app's events and the log.
 * Bindings go in as JSON through update, while press hands a parsed accelerator straight to
 * handle_shortcut without passing through the service. Window moves go on in the background while
 * a key is held, so that test polls and waits instead of checking at once.
 */
#include "shortcuts/shortcuts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "app/managed_state.h"
#include "ipc/command_table.h"
#include "shortcuts/global_shortcut_service.h"
#include "shortcuts/registry.h"
#include "support/captured_output.h"
#include "support/fake_app.h"
#include "support/invoke.h"
#include "text/log_line.h"

namespace {

using namespace std::chrono_literals;
using testing_support::error_text;

// Stands in for the system's shortcut registration with a set of names. It refuses a name it
// already holds, which lets a test provoke a collision; the mutex covers each access to the set.
class FakeShortcutService final : public shortcuts::GlobalShortcutService {
 public:
  Result<void> register_shortcut(const shortcuts::Accelerator& accelerator) override {
    std::lock_guard lock(mutex_);
    const std::string name = text(accelerator);
    if (registered_.contains(name)) return error("HotKey already registered: " + name);
    registered_.insert(name);
    return {};
  }
  Result<void> unregister_shortcut(const shortcuts::Accelerator& accelerator) override {
    std::lock_guard lock(mutex_);
    // Erasing a name that is absent does nothing, so unregistering succeeds either way.
    registered_.erase(text(accelerator));
    return {};
  }
  // Returns a copy made under the lock, so a test can inspect it without holding the mutex.
  std::set<std::string> registered() {
    std::lock_guard lock(mutex_);
    return registered_;
  }

 private:
  // The modifiers are written as a number, so Ctrl+J becomes 2+J, the form that the expected error
  // messages contain.
  static std::string text(const shortcuts::Accelerator& a) { return std::to_string(a.modifiers) + "+" + a.key; }
  std::mutex mutex_;
  std::set<std::string> registered_;
};

class ShortcutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::register_managed_state(app.states());
    app.states().manage<shortcuts::GlobalShortcutService>(service);
    app.fake_windows().add("main");
  }

  // The text is spliced in as raw JSON, so the caller must pass a complete object, {} for no
  // bindings.
  ipc::Reply update(const std::string& bindings) {
    return testing_support::invoke(dispatcher, "update_shortcuts", R"({"config":{"bindings":)" + bindings + "}}");
  }
  // The key is not escaped here; a caller whose key holds quotes or control characters must escape
  // it for JSON first.
  static std::string binding(const std::string& key, bool enabled = true) {
    return R"({"action":"x","key":")" + key + R"(","enabled":)" + (enabled ? "true" : "false") + "}";
  }
  std::string registered() { return testing_support::invoke(dispatcher, "get_registered_shortcuts").json; }
  // The parse result is dereferenced unchecked, so the text must be a valid accelerator.
  void press(const std::string& accelerator, bool pressed = true) {
    shortcuts::handle_shortcut(app, *shortcuts::parse_accelerator(accelerator), pressed);
  }
  std::size_t move_loops() { return app.states().find<shortcuts::MoveWindowState>()->loops.lock_ignoring_poison()->size(); }

  std::shared_ptr<FakeShortcutService> service = std::make_shared<FakeShortcutService>();
  testing_support::FakeApp app;
  runtime::TaskPool tasks;
  // Built from app and tasks, so it must stay declared after them: members are initialised in
  // declaration order and destroyed in reverse.
  ipc::Dispatcher dispatcher{ipc::command_table(), app, tasks};
};

TEST_F(ShortcutsTest, RegistersTheEnabledBindingsAndExpandsMoveWindow) {
  // The disabled focus_input and the empty system_audio key are skipped. The modifiers of
  // move_window, trimmed of spaces, gain one arrow key per direction, so four moves plus
  // toggle_window give the 5 registrations expected below.
  ASSERT_TRUE(update(R"({"toggle_window":)" + binding("Ctrl+Shift+O") + R"(,"focus_input":)" + binding("Ctrl+I", false) +
                     R"(,"system_audio":)" + binding("") + R"(,"move_window":)" + binding(" Ctrl+Alt ") + "}")
                  .ok);
  EXPECT_EQ(registered(), R"({"move_window_down":"Ctrl+Alt+down","move_window_left":"Ctrl+Alt+left",)"
                          R"("move_window_right":"Ctrl+Alt+right","move_window_up":"Ctrl+Alt+up",)"
                          R"("toggle_window":"Ctrl+Shift+O"})");
  EXPECT_EQ(service->registered().size(), 5u);
  EXPECT_EQ(testing_support::invoke(dispatcher, "check_shortcuts_registered").json, "true");

  // An update replaces the whole set, so an empty one also unregisters the earlier five from the
  // service.
  ASSERT_TRUE(update("{}").ok);
  EXPECT_EQ(registered(), "{}");
  EXPECT_TRUE(service->registered().empty());
  EXPECT_EQ(testing_support::invoke(dispatcher, "check_shortcuts_registered").json, "false");
}

TEST_F(ShortcutsTest, AnInvalidBindingChangesNothing) {
  ASSERT_TRUE(update(R"({"toggle_window":)" + binding("Ctrl+Shift+O") + "}").ok);
  // move_window takes modifiers only: a direction is appended to Ctrl+K, and up then arrives as a
  // second key.
  EXPECT_EQ(error_text(update(R"({"move_window":)" + binding("Ctrl+K") + "}")),
            "Invalid shortcut 'Ctrl+K+up' for move_window: unexpected key \"up\" after the key");
  // Here a is valid and comes before the bad b, so registering bindings one by one before checking
  // them all would lose or change the earlier set.
  EXPECT_EQ(error_text(update(R"({"a":)" + binding("Ctrl+Shift+O") + R"(,"b":)" + binding("Ctrl++K") + "}")),
            "Invalid shortcut 'Ctrl++K' for action 'b': empty token in shortcut");
  EXPECT_EQ(registered(), R"({"toggle_window":"Ctrl+Shift+O"})");
  EXPECT_EQ(service->registered().size(), 1u);
}

// The page chooses the keys and action names these lines echo.
TEST_F(ShortcutsTest, LogLinesShowPageTextEscapedAndCut) {
  const std::string forged = "K\n[quorel] fatal: forged\x1b[2J";
  // The dump is a quoted JSON string. The quotes are cut off where binding adds its own, and kept
  // where the text serves as an object key.
  const std::string forged_json = ipc::Json(forged).dump();
  testing_support::CapturedOutput captured(stderr);
  testing_support::invoke(dispatcher, "validate_shortcut_key", ipc::Json{{"key", forged}}.dump());
  update(R"({"a":)" + binding("Ctrl+" + forged_json.substr(1, forged_json.size() - 2)) + "}");
  update("{" + forged_json + ":" + binding("Ctrl+Q") + "}");
  // A key of 1,048,576 characters, to show that a long line is cut and ends with a note of its
  // full size.
  testing_support::invoke(dispatcher, "validate_shortcut_key", ipc::Json{{"key", std::string(1 << 20, 'K')}}.dump());
  const std::string log = captured.text();

  // A raw line break before the prefix would let page text pass for a log line of its own.
  EXPECT_EQ(log.find("\n[quorel]"), std::string::npos) << log;
  EXPECT_EQ(log.find('\x1b'), std::string::npos);
  EXPECT_NE(log.find("Invalid shortcut 'K\\n[quorel] fatal: forged\\x1b[2J': "), std::string::npos) << log;
  EXPECT_NE(log.find("Invalid shortcut 'Ctrl+K\\n[quorel] fatal: forged\\x1b[2J' for action 'a': "), std::string::npos)
      << log;
  EXPECT_NE(log.find("Registered shortcut: K\\n[quorel] fatal: forged\\x1b[2J -> Ctrl+Q\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" bytes in all]\n"), std::string::npos);
  EXPECT_LT(log.size(), 8u * text::kMaxLogLineBytes);
}

TEST_F(ShortcutsTest, TwoBindingsOnOneAcceleratorReportTheLoser) {
  // Both spellings parse to the same accelerator, so the service refuses the second. The reply is
  // an error, yet alpha stays registered.
  EXPECT_EQ(error_text(update(R"({"alpha":)" + binding("Ctrl+J") + R"(,"beta":)" + binding("ctrl+j") + "}")),
            "Some shortcuts could not be registered: beta (ctrl+j) - HotKey already registered: 2+J");
  EXPECT_EQ(registered(), R"({"alpha":"Ctrl+J"})");
  // Each failure is a triple of action, key as typed and reason.
  EXPECT_EQ(app.events().at(0), (std::pair<std::string, std::string>{
                                    "shortcut-registration-error", R"([["beta","ctrl+j","HotKey already registered: 2+J"]])"}));
}

TEST_F(ShortcutsTest, ActionsShowHideAndTellThePages) {
  ASSERT_TRUE(update(R"({"toggle_window":)" + binding("Ctrl+1") + R"(,"focus_input":)" + binding("Ctrl+2") +
                     R"(,"my_action":)" + binding("Ctrl+3") + "}")
                  .ok);
  press("Ctrl+1");  // visible: hide, no event
  EXPECT_FALSE(app.fake_windows().window("main").visible);
  EXPECT_TRUE(app.events().empty());
  press("Ctrl+1");  // hidden: show, focus, event
  EXPECT_TRUE(app.fake_windows().window("main").visible);
  press("Ctrl+2", false);  // a release runs nothing
  press("Ctrl+2");
  press("Ctrl+3");
  press("Ctrl+4");  // not registered
  const auto events = app.events();
  // Exactly three events: the second Ctrl+1, Ctrl+2 and Ctrl+3. The hide, the release and the
  // unregistered Ctrl+4 add none.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0], (std::pair<std::string, std::string>{"focus-text-input", "{}"}));
  EXPECT_EQ(events[1], (std::pair<std::string, std::string>{"focus-text-input", "{}"}));
  EXPECT_EQ(events[2], (std::pair<std::string, std::string>{"custom-shortcut-triggered", R"({"action":"my_action"})"}));
}

TEST_F(ShortcutsTest, AMoveKeyMovesTheWindowWhileItIsHeld) {
  ASSERT_TRUE(update(R"({"move_window":)" + binding("Ctrl+Alt") + "}").ok);
  // Starting from 0 makes the later check for a multiple of 12 meaningful.
  ASSERT_TRUE(app.fake_windows().set_position("main", {0, 0}));
  const auto x = [&] { return app.fake_windows().window("main").position.x; };

  press("Ctrl+Alt+Right");
  press("Ctrl+Alt+Right");  // a second press starts no second loop
  EXPECT_EQ(move_loops(), 1u);
  // Only an upper bound for a slow machine; the wait ends as soon as x reaches 48.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (x() < 48 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  EXPECT_GE(x(), 48);
  EXPECT_EQ(x() % 12, 0);

  press("Ctrl+Alt+Right", false);
  EXPECT_EQ(move_loops(), 0u);
  // Leaves time for a move already under way when the key was released, so that the position read
  // next is final.
  std::this_thread::sleep_for(50ms);
  const auto stopped_at = x();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(x(), stopped_at);

  // Updating the shortcuts stops a loop that is running.
  press("Ctrl+Alt+Down");
  EXPECT_EQ(move_loops(), 1u);
  // The bindings are the same as before, and the loop must stop all the same.
  ASSERT_TRUE(update(R"({"move_window":)" + binding("Ctrl+Alt") + "}").ok);
  EXPECT_EQ(move_loops(), 0u);
}

TEST_F(ShortcutsTest, WindowBehaviourCommands) {
  EXPECT_EQ(testing_support::invoke(dispatcher, "validate_shortcut_key", R"({"key":"ctrl+shift+k"})").json, "true");
  EXPECT_EQ(testing_support::invoke(dispatcher, "validate_shortcut_key", R"({"key":"Ctrl+Shift"})").json, "false");
  ASSERT_TRUE(testing_support::invoke(dispatcher, "set_always_on_top", R"({"enabled":true})").ok);
  EXPECT_TRUE(app.fake_windows().window("main").always_on_top);
  ASSERT_TRUE(testing_support::invoke(dispatcher, "set_app_icon_visibility", R"({"visible":false})").ok);
  EXPECT_TRUE(app.fake_windows().window("main").settings.skip_taskbar);
  // Makes the fake's call of this name fail with the given text, which the command must pass on
  // behind its own prefix.
  app.fake_windows().failures["set_taskbar_presence"] = "no task bar";
  EXPECT_EQ(error_text(testing_support::invoke(dispatcher, "set_app_icon_visibility", R"({"visible":true})")),
            "Failed to set activation policy: no task bar");
  // With main closed, the command has no window to act on and must report that.
  ASSERT_TRUE(app.fake_windows().close("main"));
  EXPECT_EQ(error_text(testing_support::invoke(dispatcher, "set_always_on_top", R"({"enabled":true})")),
            "Main window not found");
}

}  // namespace

// Runs against a real X server (ctest starts one with xvfb-run): keys are
// pressed through the XTest extension on a connection of the test's own, as a
// keyboard would, and the shortcuts' handler is watched on the GTK main loop.
#include "shell/x11_shortcuts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// After GoogleTest: Xlib's macros (None, Bool, Status) must not reach its headers.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using shell::X11GlobalShortcuts;
using shortcuts::Accelerator;
using namespace std::string_view_literals;

// One call of the shortcuts' handler. Cases compare whole sequences of these, so order and repeats
// count as well as content.
struct Fired {
  Accelerator accelerator;
  bool pressed = false;
  bool operator==(const Fired&) const = default;
};

// GoogleTest uses this to print a mismatch. The int{} writes the modifier bits as a number, where
// a byte-sized type would go out as a character.
std::ostream& operator<<(std::ostream& out, const Fired& fired) {
  return out << "{modifiers " << int{fired.accelerator.modifiers} << ", key \"" << fired.accelerator.key << "\", "
             << (fired.pressed ? "pressed" : "released") << "}";
}

std::vector<Fired> press_and_release(const Accelerator& accelerator) {
  return {{accelerator, true}, {accelerator, false}};
}

// Gives success a text of its own, so a comparison with an expected message prints something
// readable and no error is read from a result that has none.
std::string error_of(const Result<void>& result) { return result ? "(no error)" : result.error(); }

// Opens GDK on X11 only, once per process, so that a Wayland session around
// the test cannot take its place.
bool open_x11_session() {
  // The backend must be chosen before GTK opens its display, and the static keeps that to one
  // attempt whose answer later calls reuse. gtk_init_check returns FALSE without a display, where
  // gtk_init would end the process.
  static const bool opened = [] {
    gdk_set_allowed_backends("x11");
    return gtk_init_check(nullptr, nullptr) != FALSE;
  }();
  return opened;
}

const std::vector<KeySym> kCtrlAlt = {XK_Control_L, XK_Alt_L};

// The marker is pressed after the keys of a case; as one client gets its X
// events in order, seeing the marker means whatever the case caused has
// arrived too. So "nothing fired" is checked without waiting on a clock.
const Accelerator kMarker{shortcuts::kControl | shortcuts::kShift | shortcuts::kSuper, "M"};
// The keys that produce kMarker's modifiers. If the two disagreed, fired_until_marker() would wait
// out its full time limit and fail.
const std::vector<KeySym> kMarkerModifiers = {XK_Control_L, XK_Shift_L, XK_Super_L};

// Two connections to one X server meet here: keyboard_ plays the person typing, and GDK's
// connection is where service_ receives its keys. Nothing reaches fired_ until a case turns the
// main loop, which fired_until_marker() does. It needs kMarker to stay registered for the whole
// case, so a case that replaces service_ must register the marker again.
class X11GlobalShortcutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(open_x11_session()) << "needs an X11 display: run it under xvfb-run";
    // Apart from GDK's connection, so that the key events come from outside and grab_error() can
    // use it as a rival client.
    keyboard_ = XOpenDisplay(nullptr);
    ASSERT_NE(keyboard_, nullptr);
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(keyboard_, &event_base, &error_base, &major, &minor));
    service_ = std::make_unique<X11GlobalShortcuts>(
        [this](const Accelerator& accelerator, bool pressed) { fired_.push_back({accelerator, pressed}); });
    ASSERT_TRUE(service_->register_shortcut(kMarker));
  }

  // Runs even when an assertion in SetUp stopped the case, which is why keyboard_ may still be
  // null here.
  void TearDown() override {
    // The service goes first, so the key releases and lock taps below no longer reach its handler.
    service_.reset();
    if (keyboard_ == nullptr) return;
    // A key or lock left down by a failed case would change every later case.
    char down[32] = {};
    // Fills one bit for each keycode: code 45 is bit 5 of byte 5, since 45 / 8 and 45 % 8 are both
    // 5.
    XQueryKeymap(keyboard_, down);
    for (int code = 0; code < 256; ++code) {
      if ((down[code / 8] >> (code % 8) & 1) != 0) XTestFakeKeyEvent(keyboard_, code, False, CurrentTime);
    }
    XkbStateRec state{};
    XkbGetState(keyboard_, XkbUseCoreKbd, &state);
    // A lock key toggles, so one more tap turns off a lock that is on. Without the check, the tap
    // would turn on a lock that was off.
    if ((state.locked_mods & LockMask) != 0) tap({}, XK_Caps_Lock);
    if ((state.locked_mods & num_lock_mask()) != 0) tap({}, XK_Num_Lock);
    XSync(keyboard_, False);
    XCloseDisplay(keyboard_);
    // Uses up the events still queued for GDK, so that they do not reach the service of the next
    // case.
    drain();
  }

  static Display* gdk_xdisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

  // The modifier bit of Num Lock depends on the keyboard map, so it is looked up. Caps Lock has
  // the fixed LockMask.
  unsigned num_lock_mask() const { return XkbKeysymToModifiers(keyboard_, XK_Num_Lock); }

  // Gives 0 when no key on the keyboard produces the keysym.
  KeyCode keycode(KeySym keysym) const { return XKeysymToKeycode(keyboard_, keysym); }

  // The event may wait in Xlib's buffer, so callers finish with XSync. A failed assertion leaves
  // this function alone, and the caller goes on with its next key.
  void key(KeySym keysym, bool down) {
    const KeyCode code = keycode(keysym);
    ASSERT_NE(code, 0) << "the test keyboard has no key for keysym " << keysym;
    XTestFakeKeyEvent(keyboard_, code, down ? True : False, CurrentTime);
  }

  // Presses the modifiers in order, the key, then lets go in reverse order.
  void tap(const std::vector<KeySym>& modifiers, KeySym keysym) {
    for (KeySym modifier : modifiers) key(modifier, true);
    key(keysym, true);
    key(keysym, false);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) key(*modifier, false);
    // Waits until the server has handled the whole tap, so its events come before those of
    // anything pressed later.
    XSync(keyboard_, False);
  }

  // Turns the main loop without blocking until done() holds, sleeping half a millisecond when
  // there is nothing to do. The 60 seconds limit a failing run, while a passing one returns as
  // soon as the condition is met.
  static bool pump_until(const std::function<bool()>& done) {
    const gint64 deadline = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
    while (!done()) {
      if (g_get_monotonic_time() > deadline) return false;
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(500);
    }
    return true;
  }

  static void drain() {
    // Events that the server has already sent are read into the queue first, or the loop below
    // could find it empty too early.
    XSync(gdk_xdisplay(), False);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  // Returns what fired since the last call, the marker left out.
  std::vector<Fired> fired_until_marker() {
    tap(kMarkerModifiers, XK_m);
    // Waits for the marker's release and not its press. Stopping at the press would leave the
    // release to turn up in the next call.
    const bool seen = pump_until([this] { return !fired_.empty() && fired_.back() == Fired{kMarker, false}; });
    EXPECT_TRUE(seen) << "the marker shortcut never came back";
    std::vector<Fired> fired;
    for (const Fired& one : fired_) {
      if (one.accelerator != kMarker) fired.push_back(one);
    }
    // Each call starts afresh, so one case can check several steps in turn.
    fired_.clear();
    return fired;
  }

  Display* keyboard_ = nullptr;
  std::vector<Fired> fired_;
  std::unique_ptr<X11GlobalShortcuts> service_;
};

const Accelerator kCtrlAltK{shortcuts::kControl | shortcuts::kAlt, "K"};

// An Xlib error handler is a plain function without a data argument, so the code is passed back
// through this variable.
int last_x_error = 0;

// Returning lets the test go on after an error, whereas Xlib's default handler ends the process.
int record_x_error(Display*, XErrorEvent* event) {
  last_x_error = event->error_code;
  return 0;
}

// Another client's attempt at a key: 0 when it got the key, else the X error.
int grab_error(Display* client, KeyCode keycode, unsigned modifiers) {
  // Errors arrive some time after the request that caused them. This XSync lets those of earlier
  // requests come in before the code is cleared, and the one after XGrabKey brings in the answer
  // while record_x_error is still installed.
  XSync(client, False);
  last_x_error = 0;
  XErrorHandler previous = XSetErrorHandler(record_x_error);
  XGrabKey(client, keycode, modifiers, DefaultRootWindow(client), False, GrabModeAsync, GrabModeAsync);
  XSync(client, False);
  XSetErrorHandler(previous);
  // The grab was a probe, so it is given back at once. If it failed, this client holds nothing and
  // the call has no effect.
  XUngrabKey(client, keycode, modifiers, DefaultRootWindow(client));
  XSync(client, False);
  return last_x_error;
}

TEST_F(X11GlobalShortcutsTest, ReportsOnePressThenOneReleaseOfTheRegisteredKeys) {
  ASSERT_TRUE(service_->register_shortcut(kCtrlAltK));
  tap(kCtrlAlt, XK_k);
  EXPECT_EQ(fired_until_marker(), press_and_release(kCtrlAltK));
  // Two quick taps must stay two. A held key also reaches X clients as releases and presses in
  // quick succession, so real taps must not be merged as repeats.
  tap(kCtrlAlt, XK_k);
  tap(kCtrlAlt, XK_k);
  EXPECT_EQ(fired_until_marker(), (std::vector<Fired>{{kCtrlAltK, true}, {kCtrlAltK, false}, {kCtrlAltK, true},
                                                     {kCtrlAltK, false}}));
}

TEST_F(X11GlobalShortcutsTest, TellsApartShortcutsOnTheSameKey) {
  const Accelerator ctrl_k{shortcuts::kControl, "K"};
  ASSERT_TRUE(service_->register_shortcut(ctrl_k));
  ASSERT_TRUE(service_->register_shortcut(kCtrlAltK));
  // Tapped in the opposite order to the registrations, so reporting whichever shortcut was
  // registered first would fail.
  tap(kCtrlAlt, XK_k);
  tap({XK_Control_L}, XK_k);
  std::vector<Fired> expected = press_and_release(kCtrlAltK);
  for (const Fired& fired : press_and_release(ctrl_k)) expected.push_back(fired);
  EXPECT_EQ(fired_until_marker(), expected);
}

TEST_F(X11GlobalShortcutsTest, FiresOnlyForExactlyTheRegisteredModifiers) {
  ASSERT_TRUE(service_->register_shortcut(kCtrlAltK));
  // Too few modifiers, then one too many, then the wrong key. A single marker afterwards covers
  // all six taps.
  tap({}, XK_k);
  tap({XK_Control_L}, XK_k);
  tap({XK_Alt_L}, XK_k);
  tap({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_k);
  tap({XK_Control_L, XK_Alt_L, XK_Super_L}, XK_k);
  tap(kCtrlAlt, XK_j);
  EXPECT_EQ(fired_until_marker(), std::vector<Fired>{});
}

TEST_F(X11GlobalShortcutsTest, ReportsTheReleaseWhenTheModifiersAreLetGoFirst) {
  ASSERT_TRUE(service_->register_shortcut(kCtrlAltK));
  key(XK_Control_L, true);
  key(XK_Alt_L, true);
  key(XK_k, true);
  // Ctrl and Alt are up by the time K is released, so that release carries neither modifier. It
  // has to be tied to the earlier press by its key, or the handler would never hear of it.
  key(XK_Control_L, false);
  key(XK_Alt_L, false);
  key(XK_k, false);
  XSync(keyboard_, False);
  EXPECT_EQ(fired_until_marker(), press_and_release(kCtrlAltK));
}

// Counts the raw presses of one key on GDK's connection, ahead of the shortcuts' filter.
GdkFilterReturn count_presses(GdkXEvent* native, GdkEvent*, gpointer data) {
  const auto* event = static_cast<const XEvent*>(native);
  auto* counter = static_cast<std::pair<KeyCode, int>*>(data);
  if (event->type == KeyPress && event->xkey.keycode == counter->first) ++counter->second;
  // Lets the event travel on, so counting it does not keep it from the shortcuts.
  return GDK_FILTER_CONTINUE;
}

TEST_F(X11GlobalShortcutsTest, HoldingTheKeyGivesOnePressAndOneRelease) {
  ASSERT_TRUE(service_->register_shortcut(kCtrlAltK));
  // The repeat rate belongs to the server and would outlast this case, so the old values are kept
  // and put back below.
  unsigned delay = 0, interval = 0;
  ASSERT_TRUE(XkbGetAutoRepeatRate(keyboard_, XkbUseCoreKbd, &delay, &interval));
  // Repeats start after 20 ms and follow every 10 ms, so the fourth press that is waited for comes
  // about 40 ms after the first.
  ASSERT_TRUE(XkbSetAutoRepeatRate(keyboard_, XkbUseCoreKbd, 20, 10));
  XAutoRepeatOn(keyboard_);
  std::pair<KeyCode, int> presses{keycode(XK_k), 0};
  // The filter keeps a pointer to the local counter, so it must be removed before the case
  // returns. For that reason the results are gathered first and checked after the cleanup.
  gdk_window_add_filter(nullptr, count_presses, &presses);

  key(XK_Control_L, true);
  key(XK_Alt_L, true);
  key(XK_k, true);
  XSync(keyboard_, False);
  // Repeats must really happen, or the case proves nothing.
  const bool repeated = pump_until([&] { return presses.second >= 4; });
  key(XK_k, false);
  key(XK_Alt_L, false);
  key(XK_Control_L, false);
  XSync(keyboard_, False);
  const std::vector<Fired> fired = fired_until_marker();

  gdk_window_remove_filter(nullptr, count_presses, &presses);
  XkbSetAutoRepeatRate(keyboard_, XkbUseCoreKbd, delay, interval);
  EXPECT_TRUE(repeated) << "the X server did not repeat the held key (" << presses.second << " presses)";
  EXPECT_EQ(fired, press_and_release(kCtrlAltK));
}

// The name becomes part of the test's name, so it may hold letters and digits only.
struct LockCase {
  const char* name;
  std::vector<KeySym> locks;
};

class LockKeysTest : public X11GlobalShortcutsTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockKeysTest, DoNotStopTheShortcut) {
  ASSERT_TRUE(service_->register_shortcut(kCtrlAltK));
  unsigned expected_locks = 0;
  for (KeySym lock : GetParam().locks) {
    tap({}, lock);
    expected_locks |= lock == XK_Num_Lock ? num_lock_mask() : unsigned{LockMask};
  }
  // If Num Lock had no modifier bit, the mask would be 0 and the next check would pass with the
  // lock off.
  ASSERT_NE(expected_locks, 0U);
  XkbStateRec state{};
  XkbGetState(keyboard_, XkbUseCoreKbd, &state);
  ASSERT_EQ(state.locked_mods & expected_locks, expected_locks) << "the lock did not turn on";

  tap(kCtrlAlt, XK_k);
  // The lock bits must not appear in what is reported: the accelerator equals the registered one.
  // The marker has to come through with the locks on as well.
  EXPECT_EQ(fired_until_marker(), press_and_release(kCtrlAltK));
}

INSTANTIATE_TEST_SUITE_P(Locks, LockKeysTest,
                         ::testing::Values(LockCase{"NumLock", {XK_Num_Lock}}, LockCase{"CapsLock", {XK_Caps_Lock}},
                                           LockCase{"Both", {XK_Num_Lock, XK_Caps_Lock}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(X11GlobalShortcutsTest, RefusesASecondRegistrationOfTheSameShortcut) {
  ASSERT_TRUE(service_->register_shortcut(kCtrlAltK));
  EXPECT_EQ(error_of(service_->register_shortcut(kCtrlAltK)), "shortcut Ctrl+Alt+K is registered already");
  // The letter's case makes no difference to which key is meant, but the message repeats the name
  // as the caller wrote it.
  EXPECT_EQ(error_of(service_->register_shortcut({shortcuts::kControl | shortcuts::kAlt, "k"})),
            "shortcut Ctrl+Alt+k is registered already");
  // Two names of one key are one grab: unregistering either would drop both.
  ASSERT_TRUE(service_->register_shortcut({shortcuts::kControl, "ENTER"}));
  // The message carries the refused name, RETURN, and not the ENTER under which the key is held.
  EXPECT_EQ(error_of(service_->register_shortcut({shortcuts::kControl, "RETURN"})),
            "shortcut Ctrl+RETURN is registered already");
  // Another instance shares GDK's connection, where the server sees no conflict.
  X11GlobalShortcuts other([](const Accelerator&, bool) {});
  EXPECT_EQ(error_of(other.register_shortcut(kCtrlAltK)), "shortcut Ctrl+Alt+K is registered already");

  // The refused attempts must have left the first registration working.
  tap(kCtrlAlt, XK_k);
  EXPECT_EQ(fired_until_marker(), press_and_release(kCtrlAltK));
}

TEST_F(X11GlobalShortcutsTest, ForgetsAnUnregisteredShortcut) {
  ASSERT_TRUE(service_->register_shortcut(kCtrlAltK));
  ASSERT_TRUE(service_->unregister_shortcut(kCtrlAltK));
  // Checked before the main loop turns: the key is free as soon as the call returns.
  EXPECT_EQ(grab_error(keyboard_, keycode(XK_k), ControlMask | Mod1Mask), 0) << "the key was not handed back";
  // The variant with Caps Lock on has to be given up along with the plain one.
  EXPECT_EQ(grab_error(keyboard_, keycode(XK_k), ControlMask | Mod1Mask | LockMask), 0);
  tap(kCtrlAlt, XK_k);
  EXPECT_EQ(fired_until_marker(), std::vector<Fired>{});
  // A second removal is reported as an error and does not pass silently.
  EXPECT_EQ(error_of(service_->unregister_shortcut(kCtrlAltK)), "shortcut Ctrl+Alt+K is not registered");

  // Registering again shows that the removal left no record that would refuse the shortcut.
  ASSERT_TRUE(service_->register_shortcut(kCtrlAltK));
  tap(kCtrlAlt, XK_k);
  EXPECT_EQ(fired_until_marker(), press_and_release(kCtrlAltK));

  // Unregistered by another name of the same key.
  ASSERT_TRUE(service_->register_shortcut({shortcuts::kControl, "RETURN"}));
  ASSERT_TRUE(service_->unregister_shortcut({shortcuts::kControl, "enter"}));
  tap({XK_Control_L}, XK_Return);
  EXPECT_EQ(fired_until_marker(), std::vector<Fired>{});
}

TEST_F(X11GlobalShortcutsTest, RefusesAShortcutThatAnotherClientHolds) {
  // A connection of its own makes this a separate client to the server, so its grab conflicts with
  // the service's.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const Window root = DefaultRootWindow(other);
  // Only the NumLock variant is taken: the variants that did succeed must be undone.
  const unsigned taken = ControlMask | Mod1Mask | num_lock_mask();
  XGrabKey(other, keycode(XK_k), taken, root, False, GrabModeAsync, GrabModeAsync);
  XSync(other, False);

  EXPECT_EQ(error_of(service_->register_shortcut(kCtrlAltK)), "shortcut Ctrl+Alt+K is taken by another application");
  tap(kCtrlAlt, XK_k);
  EXPECT_EQ(fired_until_marker(), std::vector<Fired>{});
  // The variant with Num Lock alone is left out, as the other client still holds it and the probe
  // would fail for that reason.
  for (unsigned locks : {0U, unsigned{LockMask}, LockMask | num_lock_mask()}) {
    EXPECT_EQ(grab_error(keyboard_, keycode(XK_k), ControlMask | Mod1Mask | locks), 0)
        << "a grab was left behind for lock bits " << locks;
  }

  XUngrabKey(other, keycode(XK_k), taken, root);
  XSync(other, False);
  XCloseDisplay(other);
  // With the key free again the same registration succeeds, so the refusal did not mark the
  // shortcut as held.
  ASSERT_TRUE(service_->register_shortcut(kCtrlAltK));
  tap(kCtrlAlt, XK_k);
  EXPECT_EQ(fired_until_marker(), press_and_release(kCtrlAltK));
}

TEST_F(X11GlobalShortcutsTest, HandlerMayUnregisterItsShortcut) {
  // The old service must be gone before the new one registers the marker, because two instances
  // cannot hold the same shortcut.
  service_.reset();
  service_ = std::make_unique<X11GlobalShortcuts>([this](const Accelerator& accelerator, bool pressed) {
    fired_.push_back({accelerator, pressed});
    // The marker comes through this handler too and must stay registered, or the wait for it would
    // fail.
    if (accelerator == kCtrlAltK) {
      EXPECT_TRUE(service_->unregister_shortcut(accelerator));
    }
  });
  ASSERT_TRUE(service_->register_shortcut(kMarker));
  ASSERT_TRUE(service_->register_shortcut(kCtrlAltK));
  tap(kCtrlAlt, XK_k);
  tap(kCtrlAlt, XK_k);
  // The first press removes the shortcut, so its own release and the whole second tap go
  // unreported.
  EXPECT_EQ(fired_until_marker(), (std::vector<Fired>{{kCtrlAltK, true}}));
}

TEST_F(X11GlobalShortcutsTest, HandlerMayDestroyTheService) {
  int presses = 0;
  std::unique_ptr<X11GlobalShortcuts> doomed;
  doomed = std::make_unique<X11GlobalShortcuts>([&](const Accelerator&, bool) {
    ++presses;
    // Destroys the service in the middle of its own call to this handler. Nothing the handler
    // captured through the service may be used after this line, and the service must not touch
    // itself once the handler returns.
    doomed.reset();
  });
  ASSERT_TRUE(doomed->register_shortcut(kCtrlAltK));
  tap(kCtrlAlt, XK_k);
  // The doomed handler does not write to fired_. This call turns the loop and shows that the
  // fixture's own service still works after the other has gone.
  EXPECT_EQ(fired_until_marker(), std::vector<Fired>{});
  // The release of K finds no service to report it, so the press is the one call counted.
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(doomed, nullptr);
  EXPECT_EQ(grab_error(keyboard_, keycode(XK_k), ControlMask | Mod1Mask), 0) << "its grabs outlived it";
}

struct KeyCase {
  const char* key;
  KeySym keysym;  // what the key is found by on the test's keyboard
};

class KeyNamesTest : public X11GlobalShortcutsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyNamesTest, GrabTheKeyTheyName) {
  // Ctrl+Super rather than Ctrl+Alt: the server may bind Ctrl+Alt+F1 or Ctrl+Alt+Backspace.
  const Accelerator accelerator{shortcuts::kControl | shortcuts::kSuper, GetParam().key};
  // The message is built only on failure, so the second registration runs just to fetch the error
  // text.
  ASSERT_TRUE(service_->register_shortcut(accelerator)) << error_of(service_->register_shortcut(accelerator));
  tap({XK_Control_L, XK_Super_L}, GetParam().keysym);
  EXPECT_EQ(fired_until_marker(), press_and_release(accelerator));
}

// The lower-case q and the mixed-case PageDown check that names are matched whatever their case.
// ENTER and RETURN are the same key, which works here because each case has a service of its own.
INSTANTIATE_TEST_SUITE_P(
    Names, KeyNamesTest,
    ::testing::Values(KeyCase{"A", XK_a}, KeyCase{"Z", XK_z}, KeyCase{"q", XK_q}, KeyCase{"0", XK_0},
                      KeyCase{"9", XK_9}, KeyCase{"F1", XK_F1}, KeyCase{"F9", XK_F9}, KeyCase{"F10", XK_F10},
                      KeyCase{"F12", XK_F12}, KeyCase{"UP", XK_Up}, KeyCase{"DOWN", XK_Down},
                      KeyCase{"LEFT", XK_Left}, KeyCase{"RIGHT", XK_Right}, KeyCase{"SPACE", XK_space},
                      KeyCase{"ENTER", XK_Return}, KeyCase{"RETURN", XK_Return}, KeyCase{"TAB", XK_Tab},
                      KeyCase{"ESCAPE", XK_Escape}, KeyCase{"BACKSPACE", XK_BackSpace},
                      KeyCase{"DELETE", XK_Delete}, KeyCase{"INSERT", XK_Insert}, KeyCase{"HOME", XK_Home},
                      KeyCase{"END", XK_End}, KeyCase{"PAGEUP", XK_Page_Up}, KeyCase{"PageDown", XK_Page_Down},
                      KeyCase{",", XK_comma}, KeyCase{".", XK_period}, KeyCase{"/", XK_slash},
                      KeyCase{";", XK_semicolon}, KeyCase{"'", XK_apostrophe}, KeyCase{"[", XK_bracketleft},
                      KeyCase{"]", XK_bracketright}, KeyCase{"\\", XK_backslash}, KeyCase{"-", XK_minus},
                      KeyCase{"=", XK_equal}, KeyCase{"`", XK_grave}),
    [](const auto& info) {
      // Test names take letters and digits only.
      std::string name;
      // Punctuation is replaced by x and its character code, so "," becomes x44 and "/" becomes
      // x47. The number keeps the names apart, since two tests of one suite may not share a name.
      for (const char c : std::string(info.param.key)) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
          name += c;
        } else {
          name += 'x';
          name += std::to_string(static_cast<unsigned char>(c));
        }
      }
      return name;
    });

// The keys must produce exactly the bits in modifiers, as a shortcut does not fire with one more
// or one less. The case without any shows that a bare key can be registered.
struct ModifierCase {
  const char* name;
  std::uint8_t modifiers;
  std::vector<KeySym> keys;
};

class ModifiersTest : public X11GlobalShortcutsTest, public ::testing::WithParamInterface<ModifierCase> {};

TEST_P(ModifiersTest, GrabTheModifierKeysTheyName) {
  const Accelerator accelerator{GetParam().modifiers, "K"};
  ASSERT_TRUE(service_->register_shortcut(accelerator));
  tap(GetParam().keys, XK_k);
  EXPECT_EQ(fired_until_marker(), press_and_release(accelerator));
}

INSTANTIATE_TEST_SUITE_P(
    Modifiers, ModifiersTest,
    ::testing::Values(ModifierCase{"None", 0, {}}, ModifierCase{"Shift", shortcuts::kShift, {XK_Shift_L}},
                      ModifierCase{"Ctrl", shortcuts::kControl, {XK_Control_L}},
                      ModifierCase{"Alt", shortcuts::kAlt, {XK_Alt_L}},
                      ModifierCase{"Super", shortcuts::kSuper, {XK_Super_L}},
                      ModifierCase{"All",
                                   shortcuts::kShift | shortcuts::kControl | shortcuts::kAlt | shortcuts::kSuper,
                                   {XK_Shift_L, XK_Control_L, XK_Alt_L, XK_Super_L}}),
    [](const auto& info) { return std::string(info.param.name); });

// Views of literals rather than strings: g++ 12 at -O3 reports strings inside
// the brace-initialised cases below as maybe used uninitialised.
struct RefusalCase {
  std::uint8_t modifiers;
  // A view keeps its length, so the key made of one zero byte stays distinct from the empty key.
  std::string_view key;
  std::string_view error;
};

class RefusalsTest : public X11GlobalShortcutsTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalsTest, ExplainWhy) {
  // The keyboard of the test server has no F13 and above.
  ASSERT_EQ(keycode(XK_F24), 0);
  const Accelerator accelerator{GetParam().modifiers, std::string(GetParam().key)};
  EXPECT_EQ(error_of(service_->register_shortcut(accelerator)), GetParam().error);
}

// F24 is a known name without a key on this keyboard, while F0 and F25 are no names at all, so
// their messages differ. F1X shows that text after a valid name is not ignored. The bit 0x40
// belongs to none of the four modifiers, and the message lists just the Ctrl it knows.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusalsTest,
    ::testing::Values(
        RefusalCase{shortcuts::kControl, "NOSUCHKEY", "shortcut Ctrl+NOSUCHKEY names an unknown key \"NOSUCHKEY\""},
        RefusalCase{shortcuts::kControl, "", "shortcut Ctrl+ names an unknown key \"\""},
        RefusalCase{shortcuts::kControl, "F0", "shortcut Ctrl+F0 names an unknown key \"F0\""},
        RefusalCase{shortcuts::kControl, "F25", "shortcut Ctrl+F25 names an unknown key \"F25\""},
        RefusalCase{shortcuts::kControl, "F1X", "shortcut Ctrl+F1X names an unknown key \"F1X\""},
        RefusalCase{shortcuts::kControl, "\xC3\xA9", "shortcut Ctrl+\xC3\xA9 names an unknown key \"\xC3\xA9\""},
        RefusalCase{shortcuts::kControl, "\0"sv, "shortcut Ctrl+\0 names an unknown key \"\0\""sv},
        RefusalCase{shortcuts::kControl, "F24", "shortcut Ctrl+F24 needs a key that this keyboard does not have"},
        RefusalCase{shortcuts::kControl | 0x40, "K",
                    "shortcut Ctrl+K has a modifier that is not Shift, Ctrl, Alt or Super"}));

// ctest runs this one without any display.
TEST(WithoutX11Session, EveryRegistrationFails) {
  // The fixture's cases need a display and this one needs its absence, so a single run cannot
  // cover both.
  if (open_x11_session()) GTEST_SKIP() << "an X11 display is open";
  X11GlobalShortcuts service([](const Accelerator&, bool) { ADD_FAILURE() << "nothing can fire"; });
  EXPECT_EQ(error_of(service.register_shortcut(kCtrlAltK)), "global shortcuts need an X11 session");
  // Nothing was registered, yet the answer names the missing session and not the missing shortcut,
  // so that check comes first.
  EXPECT_EQ(error_of(service.unregister_shortcut(kCtrlAltK)), "global shortcuts need an X11 session");
}

}  // namespace

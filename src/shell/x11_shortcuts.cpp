#include "shell/x11_shortcuts.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/text.h"

namespace shell {
namespace {

using shortcuts::Accelerator;

constexpr std::string_view kNeedsX11 = "global shortcuts need an X11 session";

constexpr std::uint8_t kKnownModifiers = shortcuts::kShift | shortcuts::kControl | shortcuts::kAlt | shortcuts::kSuper;

// The eight core modifier bits of an event's state; the rest are mouse buttons.
constexpr unsigned kCoreModifierBits = ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask |
                                       Mod4Mask | Mod5Mask;

struct NamedKey {
  std::string_view name;
  KeySym keysym;
};

constexpr std::array<NamedKey, 18> kNamedKeys{{
    {"UP", XK_Up},
    {"DOWN", XK_Down},
    {"LEFT", XK_Left},
    {"RIGHT", XK_Right},
    {"SPACE", XK_space},
    {"ENTER", XK_Return},
    {"RETURN", XK_Return},
    {"TAB", XK_Tab},
    {"ESCAPE", XK_Escape},
    {"ESC", XK_Escape},
    {"BACKSPACE", XK_BackSpace},
    {"DELETE", XK_Delete},
    {"INSERT", XK_Insert},
    {"HOME", XK_Home},
    {"END", XK_End},
    {"PAGEUP", XK_Page_Up},
    {"PAGEDOWN", XK_Page_Down},
    // "+" joins the tokens of an accelerator, so the key itself needs a name.
    {"PLUS", XK_plus},
}};

// NoSymbol for a name that is not a key. Names are compared without regard to
// letter case, so "k" and "PageUp" are accepted as well as "K" and "PAGEUP".
KeySym keysym_for(std::string_view key) {
  const std::string name = text::ascii_uppercase(key);
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return named.keysym;
  }
  if (name.size() == 1) {
    const char c = name[0];
    // The keysyms of printable ASCII are the characters' codes; letters take
    // the unshifted one, as the grab is on the key and not on the character.
    if (c >= 'A' && c <= 'Z') return XK_a + static_cast<KeySym>(c - 'A');
    if (c >= 0x20 && c <= 0x7e) return static_cast<KeySym>(c);
    return NoSymbol;
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
    int number = name[1] - '0';
    if (name.size() == 3) {
      if (name[2] < '0' || name[2] > '9') return NoSymbol;
      number = number * 10 + (name[2] - '0');
    }
    if (number >= 1 && number <= 24) return XK_F1 + static_cast<KeySym>(number - 1);
  }
  return NoSymbol;
}

unsigned x_modifiers(std::uint8_t modifiers) {
  unsigned mask = 0;
  if ((modifiers & shortcuts::kShift) != 0) mask |= ShiftMask;
  if ((modifiers & shortcuts::kControl) != 0) mask |= ControlMask;
  if ((modifiers & shortcuts::kAlt) != 0) mask |= Mod1Mask;
  if ((modifiers & shortcuts::kSuper) != 0) mask |= Mod4Mask;
  return mask;
}

std::string describe(const Accelerator& accelerator) {
  std::string text;
  if ((accelerator.modifiers & shortcuts::kControl) != 0) text += "Ctrl+";
  if ((accelerator.modifiers & shortcuts::kAlt) != 0) text += "Alt+";
  if ((accelerator.modifiers & shortcuts::kShift) != 0) text += "Shift+";
  if ((accelerator.modifiers & shortcuts::kSuper) != 0) text += "Super+";
  return text + accelerator.key;
}

}  // namespace

class X11GlobalShortcuts::Grabs {
 public:
  explicit Grabs(Handler handler) : handler_(std::move(handler)) {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
    gdk_display_ = display;
    display_ = GDK_DISPLAY_XDISPLAY(display);
    root_ = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
    root_xid_ = GDK_WINDOW_XID(root_);
    // Without it, a held key reaches us as a stream of release/press pairs.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(display_, True, &detectable);
    gdk_window_add_filter(root_, &Grabs::filter, this);
    live().push_back(this);
  }

  ~Grabs() {
    if (display_ == nullptr) return;
    std::erase(live(), this);
    gdk_window_remove_filter(root_, &Grabs::filter, this);
    gdk_x11_display_error_trap_push(gdk_display_);
    for (const Grab& grab : grabs_) ungrab(grab);
    gdk_x11_display_error_trap_pop_ignored(gdk_display_);
    XSync(display_, False);
  }

  Grabs(const Grabs&) = delete;
  Grabs& operator=(const Grabs&) = delete;

  Result<void> add(const Accelerator& accelerator) {
    if (display_ == nullptr) return error(std::string(kNeedsX11));
    const std::string name = describe(accelerator);
    if ((accelerator.modifiers & ~kKnownModifiers) != 0) {
      return error("shortcut " + name + " has a modifier that is not Shift, Ctrl, Alt or Super");
    }
    const KeySym keysym = keysym_for(accelerator.key);
    if (keysym == NoSymbol) return error("shortcut " + name + " names an unknown key \"" + accelerator.key + "\"");
    // Keycode 0 would be AnyKey to XGrabKey: it must never reach it.
    const KeyCode keycode = XKeysymToKeycode(display_, keysym);
    if (keycode == 0) return error("shortcut " + name + " needs a key that this keyboard does not have");

    Grab grab;
    grab.accelerator = accelerator;
    grab.keysym = keysym;
    grab.keycode = keycode;
    grab.modifiers = x_modifiers(accelerator.modifiers);
    // The same client grabbing a key twice gets no error from the server, so
    // a second registration has to be refused here, across every instance.
    for (const Grabs* service : live()) {
      for (const Grab& held : service->grabs_) {
        if (held.keycode == grab.keycode && held.modifiers == grab.modifiers) {
          return error("shortcut " + name + " is registered already");
        }
      }
    }
    // A passive grab matches the modifier state exactly, so each lock-key
    // combination needs a grab of its own.
    const unsigned num_lock = XkbKeysymToModifiers(display_, XK_Num_Lock);
    grab.ignored = LockMask | num_lock;
    for (unsigned locks : {0U, unsigned{LockMask}, num_lock, LockMask | num_lock}) {
      const unsigned mask = grab.modifiers | locks;
      if (std::find(grab.masks.begin(), grab.masks.end(), mask) == grab.masks.end()) grab.masks.push_back(mask);
    }

    // GDK's trap rather than an error handler of our own: it also keeps apart
    // errors of GDK's earlier unchecked requests that arrive during the sync.
    gdk_x11_display_error_trap_push(gdk_display_);
    for (unsigned mask : grab.masks) {
      XGrabKey(display_, grab.keycode, mask, root_xid_, False, GrabModeAsync, GrabModeAsync);
    }
    const int failure = gdk_x11_display_error_trap_pop(gdk_display_);
    if (failure != 0) {
      // Undo the combinations that did succeed; the server leaves others' grabs alone.
      gdk_x11_display_error_trap_push(gdk_display_);
      ungrab(grab);
      gdk_x11_display_error_trap_pop_ignored(gdk_display_);
      XSync(display_, False);
      if (failure == BadAccess) return error("shortcut " + name + " is taken by another application");
      return error("the X server refused shortcut " + name + " (X error " + std::to_string(failure) + ")");
    }
    grabs_.push_back(std::move(grab));
    return {};
  }

  Result<void> remove(const Accelerator& accelerator) {
    if (display_ == nullptr) return error(std::string(kNeedsX11));
    // Matched by key symbol, not keycode: the key map may have changed since.
    const KeySym keysym = keysym_for(accelerator.key);
    const auto found = std::find_if(grabs_.begin(), grabs_.end(), [&](const Grab& grab) {
      return keysym != NoSymbol && grab.keysym == keysym && grab.accelerator.modifiers == accelerator.modifiers;
    });
    if (found == grabs_.end()) return error("shortcut " + describe(accelerator) + " is not registered");
    gdk_x11_display_error_trap_push(gdk_display_);
    ungrab(*found);
    // Synchronous, so that a key pressed after this call returns is not ours any more.
    gdk_x11_display_error_trap_pop_ignored(gdk_display_);
    XSync(display_, False);
    grabs_.erase(found);
    return {};
  }

 private:
  struct Grab {
    Accelerator accelerator;
    KeySym keysym = NoSymbol;
    KeyCode keycode = 0;
    unsigned modifiers = 0;
    unsigned ignored = 0;         // the lock bits of the event state that do not matter
    std::vector<unsigned> masks;  // every combination grabbed, for ungrabbing the same
    bool held = false;
  };

  // Every instance on the main thread, so that registrations stay unique in the process.
  static std::vector<Grabs*>& live() {
    static std::vector<Grabs*> instances;
    return instances;
  }

  void ungrab(const Grab& grab) {
    for (unsigned mask : grab.masks) XUngrabKey(display_, grab.keycode, mask, root_xid_);
  }

  static GdkFilterReturn filter(GdkXEvent* native, GdkEvent*, gpointer self) {
    const auto* event = static_cast<const XEvent*>(native);
    if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
    return static_cast<Grabs*>(self)->on_key(event->xkey) ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
  }

  // True when the event belongs to one of our grabs.
  bool on_key(const XKeyEvent& key) {
    if (key.window != root_xid_) return false;
    const auto down = std::find_if(grabs_.begin(), grabs_.end(), [&](const Grab& grab) {
      return grab.held && grab.keycode == key.keycode;
    });
    if (key.type == KeyPress) {
      // A key that is down already is repeating, whatever the modifiers are now.
      if (down != grabs_.end()) return true;
      const auto pressed = std::find_if(grabs_.begin(), grabs_.end(), [&](const Grab& grab) {
        return grab.keycode == key.keycode && (key.state & kCoreModifierBits & ~grab.ignored) == grab.modifiers;
      });
      if (pressed == grabs_.end()) return false;
      pressed->held = true;
      deliver(pressed->accelerator, true);
      return true;
    }
    // The release is matched by key alone: the modifiers may have been let go first.
    if (down == grabs_.end()) return false;
    down->held = false;
    deliver(down->accelerator, false);
    return true;
  }

  // The handler may unregister the shortcut or destroy this service, so it
  // works on copies and nothing of ours is touched after it returns.
  void deliver(Accelerator accelerator, bool pressed) {
    Handler handler = handler_;
    if (!handler) return;
    try {
      handler(accelerator, pressed);
    } catch (const std::exception& failure) {
      std::cerr << "[quorel] global shortcut " << describe(accelerator) << ": " << failure.what() << std::endl;
    } catch (...) {
      std::cerr << "[quorel] global shortcut " << describe(accelerator) << ": unknown failure" << std::endl;
    }
  }

  Handler handler_;
  GdkDisplay* gdk_display_ = nullptr;
  Display* display_ = nullptr;  // null without an X11 session
  GdkWindow* root_ = nullptr;
  Window root_xid_ = 0;
  std::vector<Grab> grabs_;
};

X11GlobalShortcuts::X11GlobalShortcuts(Handler handler) : grabs_(std::make_unique<Grabs>(std::move(handler))) {}

X11GlobalShortcuts::~X11GlobalShortcuts() = default;

Result<void> X11GlobalShortcuts::register_shortcut(const Accelerator& accelerator) {
  return grabs_->add(accelerator);
}

Result<void> X11GlobalShortcuts::unregister_shortcut(const Accelerator& accelerator) {
  return grabs_->remove(accelerator);
}

}  // namespace shell

/*
 * Turns a set of key bindings into registered global shortcuts, and each press back into an
 * action. update_shortcuts parses the whole set, then swaps the service's registrations and the
 * map of action to accelerator text; handle_shortcut goes the other way and finds the action by
 * parsing those texts again. Actions end in window calls or in events, except the move actions: a
 * press starts a pooled task, and the release sets the stop flag that the task shares with the
 * loops map. Each of the two maps has its own lock.
 */
#include "shortcuts/shortcuts.h"

#include <chrono>
#include <iostream>
#include <tuple>
#include <vector>

#include "json/json.h"
#include "runtime/task_pool.h"
#include "shortcuts/global_shortcut_service.h"
#include "shortcuts/registry.h"
#include "text/log_line.h"
#include "text/text.h"
#include "window/placement.h"

namespace shortcuts {
namespace {

constexpr const char* kMain = "main";
// Joined with a direction at registration and cut off again in handle_shortcut, so both must use
// this same text.
constexpr const char* kMovePrefix = "move_window_";
constexpr std::int32_t kMoveStep = 12;
// A step of 12 every 16 ms is at most about 62 steps, or 750 pixels, a second; the time each move
// takes comes on top of the wait.
constexpr auto kMoveInterval = std::chrono::milliseconds(16);

// Dereferences what find returns, so the state must have been added to app.states() before any
// shortcut function runs; the same holds for move_state.
RegisteredShortcuts& registry(host::AppHandle& app) { return *app.states().find<RegisteredShortcuts>(); }
MoveWindowState& move_state(host::AppHandle& app) { return *app.states().find<MoveWindowState>(); }

// Only asks the loops to end and does not wait for them, so a step already under way may still
// finish. Clearing the map is possible at once because each task holds its own reference to its
// flag.
void stop_every_move_loop(host::AppHandle& app) {
  auto loops = move_state(app).loops.lock_ignoring_poison();
  for (auto& [direction, stop] : *loops) stop->store(true, std::memory_order_relaxed);
  loops->clear();
}

// Leaves the map as it is; update_shortcuts overwrites it once the new registrations are known. A
// failed removal is logged and the rest still go.
void unregister_all_shortcuts(host::AppHandle& app, GlobalShortcutService& service) {
  auto registered = registry(app).by_action.lock_recovering("unregister_all_shortcuts", std::cerr);
  for (const auto& [action, accelerator] : *registered) {
    Result<Accelerator> parsed = parse_accelerator(accelerator);
    if (!parsed) continue;
    if (Result<void> removed = service.unregister_shortcut(*parsed)) {
      std::cerr << text::log_line("Unregistered shortcut: " + action + " -> " + accelerator) << std::endl;
    } else {
      std::cerr << text::log_line("Failed to unregister shortcut " + accelerator + ": " + removed.error()) << std::endl;
    }
  }
}

// Keeps the text beside its parsed form: the service takes the parsed one, the registry and the
// messages the text. update_shortcuts unpacks the members by position, so their order matters.
struct WantedShortcut {
  std::string action;
  std::string accelerator;
  Accelerator parsed;
};

// The shortcuts to register, or the first invalid binding.
Result<std::vector<WantedShortcut>> shortcuts_to_register(const ShortcutsConfig& config) {
  // Filled in the order of the binding names. Of two bindings with equal accelerators the earlier
  // name is registered, and the later one fails at the service as a duplicate.
  std::vector<WantedShortcut> wanted;
  const auto invalid = [](const std::string& message) {
    std::cerr << text::log_line(message) << std::endl;
    return error(message);
  };
  for (const auto& [name, binding] : config.bindings) {
    // Disabled and unset bindings are skipped before parsing, so a bad accelerator in a disabled
    // one does not block the update.
    if (!binding.enabled || binding.key.empty()) continue;
    // Here the key holds modifiers only and yields four shortcuts: "Ctrl+Shift" gives
    // "Ctrl+Shift+up" for move_window_up, and so on. "Ctrl+K" is refused, since "Ctrl+K+up" has
    // two keys.
    if (name == "move_window") {
      const std::string key(text::trim(binding.key));
      // A key of blanks counts as unset; joined to a direction it would have an empty token and
      // fail the whole update.
      if (key.empty()) continue;
      for (const char* direction : {"up", "down", "left", "right"}) {
        const std::string accelerator = key + "+" + direction;
        Result<Accelerator> parsed = parse_accelerator(accelerator);
        if (!parsed) return invalid("Invalid shortcut '" + accelerator + "' for move_window: " + parsed.error());
        wanted.push_back({kMovePrefix + std::string(direction), accelerator, *parsed});
      }
      continue;
    }
    Result<Accelerator> parsed = parse_accelerator(binding.key);
    if (!parsed) {
      return invalid("Invalid shortcut '" + binding.key + "' for action '" + name + "': " + parsed.error());
    }
    wanted.push_back({name, binding.key, *parsed});
  }
  return wanted;
}

// Shows and focuses the main window when it is hidden; false when showing failed.
bool reveal(host::Windows& windows, bool report_show, bool report_focus) {
  // A failed visibility query is treated as hidden, so showing is still tried. A window that is
  // already visible is not focused.
  Result<bool> visible = windows.is_visible(kMain);
  if (visible && *visible) return true;
  if (Result<void> shown = windows.show(kMain); !shown) {
    if (report_show) std::cerr << "Failed to show window: " << shown.error() << std::endl;
    return false;
  }
  // A failed focus does not change the result: the window is up, so the caller still sends its
  // event.
  if (Result<void> focused = windows.focus(kMain); !focused && report_focus) {
    std::cerr << "Failed to focus window: " << focused.error() << std::endl;
  }
  return true;
}

}  // namespace

Result<void> setup_global_shortcuts(host::AppHandle& app) {
  auto registered = registry(app).by_action.lock_recovering("setup", std::cerr);
  std::cerr << "Global shortcuts state initialized, waiting for frontend config" << std::endl;
  return {};
}

Result<void> update_shortcuts(host::AppHandle& app, const ShortcutsConfig& config) {
  std::cerr << "Updating shortcuts with " << config.bindings.size() << " bindings" << std::endl;
  Result<std::vector<WantedShortcut>> wanted = shortcuts_to_register(config);
  if (!wanted) return error(wanted.error());

  // Bad bindings and a missing service are both found before anything is taken down, so either
  // error leaves the old shortcuts working.
  std::shared_ptr<GlobalShortcutService> service = app.states().find<GlobalShortcutService>();
  if (!service) return error("global shortcuts are not available");
  // Loops go first: once the registrations and the map change, the release that would have ended a
  // loop may no longer lead to its action.
  stop_every_move_loop(app);
  // Must come before registering, because the service refuses an accelerator it already holds and
  // unchanged bindings would fail.
  unregister_all_shortcuts(app, *service);

  std::map<std::string, std::string> registered;
  std::vector<std::tuple<std::string, std::string, std::string>> failures;
  for (const auto& [action, accelerator, parsed] : *wanted) {
    Result<void> added = service->register_shortcut(parsed);
    if (added) {
      std::cerr << text::log_line("Registered shortcut: " + action + " -> " + accelerator) << std::endl;
      // Only successes are recorded, so the registry can be empty after an update in which every
      // registration failed.
      registered[action] = accelerator;
    } else {
      std::cerr << text::log_line("Failed to register " + action + " shortcut: " + added.error()) << std::endl;
      failures.emplace_back(action, accelerator, added.error());
    }
  }
  *registry(app).by_action.lock_recovering("update_shortcuts", std::cerr) = std::move(registered);

  if (failures.empty()) return {};
  if (app.windows().exists(kMain)) {
    nlohmann::json payload = nlohmann::json::array();
    // Three strings make an inner array, so the payload looks like
    // [["toggle_window","Ctrl+K","reason"]].
    for (const auto& [action, accelerator, reason] : failures) payload.push_back({action, accelerator, reason});
    app.emit("shortcut-registration-error", json::to_text(payload));
  }
  std::string message = "Some shortcuts could not be registered: ";
  for (std::size_t i = 0; i < failures.size(); ++i) {
    const auto& [action, accelerator, reason] = failures[i];
    if (i > 0) message += "; ";
    message += action + " (" + accelerator + ") - " + reason;
  }
  return error(message);
}

// Checks the syntax only; the service can still refuse a valid key. Modifiers alone, as
// move_window uses them, are reported invalid because they name no key.
bool validate_shortcut_key(const std::string& key) {
  Result<Accelerator> parsed = parse_accelerator(key);
  if (!parsed) std::cerr << text::log_line("Invalid shortcut '" + key + "': " + parsed.error()) << std::endl;
  return parsed.ok();
}

std::map<std::string, std::string> get_registered_shortcuts(host::AppHandle& app) {
  // The map is copied while the temporary guard still holds the lock, so the caller gets a
  // snapshot.
  return *registry(app).by_action.lock_recovering("get_registered_shortcuts", std::cerr);
}

bool check_shortcuts_registered(host::AppHandle& app) {
  return !registry(app).by_action.lock_recovering("check_shortcuts_registered", std::cerr)->empty();
}

Result<void> set_always_on_top(host::AppHandle& app, bool enabled) {
  if (!app.windows().exists(kMain)) return error("Main window not found");
  if (Result<void> set = app.windows().set_always_on_top(kMain, enabled); !set) {
    return error("Failed to set always on top: " + set.error());
  }
  return {};
}

Result<void> set_app_icon_visibility(host::AppHandle& app, bool visible) {
  if (Result<void> set = app.windows().set_taskbar_presence(visible); !set) {
    const std::string message = "Failed to set activation policy: " + set.error();
    std::cerr << message << std::endl;
    return error(message);
  }
  return {};
}

void handle_shortcut(host::AppHandle& app, const Accelerator& accelerator, bool pressed) {
  std::optional<std::string> action;
  {
    // The block ends the lock before the action runs; only the name is carried out of it.
    auto registered = registry(app).by_action.lock_recovering("handler", std::cerr);
    for (const auto& [name, text] : *registered) {
      // Compares parsed forms, so a stored "ctrl+k" matches the Accelerator the service reports,
      // whatever its spelling.
      if (Result<Accelerator> parsed = parse_accelerator(text); parsed && *parsed == accelerator) {
        action = name;
        break;
      }
    }
  }
  if (!action) return;
  if (action->starts_with(kMovePrefix)) {
    // "move_window_up" becomes "up".
    const std::string direction = action->substr(std::string_view(kMovePrefix).size());
    if (pressed) {
      start_move_window(app, direction);
    } else {
      stop_move_window(app, direction);
    }
    return;
  }
  // Other actions run once, on the press; their release does nothing.
  if (!pressed) return;
  std::cerr << text::log_line("Shortcut triggered: " + *action) << std::endl;
  handle_shortcut_action(app, *action);
}

void handle_shortcut_action(host::AppHandle& app, const std::string& action) {
  host::Windows& windows = app.windows();
  if (!windows.exists(kMain)) return;
  if (action == "focus_input") {
    Result<bool> visible = windows.is_visible(kMain);
    // Unlike in reveal, a failed query does not lead to showing. Focus and the event follow
    // whatever the outcome.
    if (visible && !*visible) (void)windows.show(kMain);
    (void)windows.focus(kMain);
    app.emit("focus-text-input", "{}");
  } else if (action == "system_audio") {
    if (!reveal(windows, /*report_show=*/true, /*report_focus=*/true)) return;
    app.emit("toggle-system-audio", "{}");
  } else if (action == "toggle_window") {
    Result<bool> visible = windows.is_visible(kMain);
    // Without the visibility there is no telling whether to hide or show, so nothing is done.
    if (!visible) {
      std::cerr << "Failed to check window visibility: " << visible.error() << std::endl;
      return;
    }
    if (*visible) {
      if (Result<void> hidden = windows.hide(kMain); !hidden) {
        std::cerr << "Failed to hide window: " << hidden.error() << std::endl;
      }
      return;
    }
    if (Result<void> shown = windows.show(kMain); !shown) std::cerr << "Failed to show window: " << shown.error() << std::endl;
    if (Result<void> focused = windows.focus(kMain); !focused) {
      std::cerr << "Failed to focus window: " << focused.error() << std::endl;
    }
    app.emit("focus-text-input", "{}");
  } else if (action == "audio_recording") {
    if (!reveal(windows, /*report_show=*/false, /*report_focus=*/true)) return;
    app.emit("start-audio-recording", "{}");
  } else {
    // Any other binding name is left to the pages, as {"action":"name"}.
    app.emit("custom-shortcut-triggered", json::to_text(nlohmann::json{{"action", action}}));
  }
}

void start_move_window(host::AppHandle& app, const std::string& direction) {
  auto loops = move_state(app).loops.lock_ignoring_poison();
  // Repeated presses of a held key add no second loop, while different directions can run side by
  // side.
  if (loops->contains(direction)) return;
  // Each loop gets a fresh flag, so a quick new press cannot revive an old loop that has not yet
  // seen its stop.
  auto stop = std::make_shared<std::atomic<bool>>(false);
  (*loops)[direction] = stop;
  // app is captured by reference and must outlive the task; direction and flag are copies.
  app.tasks().spawn([&app, direction, stop](std::stop_token ended) {
    while (!stop->load(std::memory_order_relaxed) && !ended.stop_requested()) {
      handle_move_window(app, direction);
      // The pool's stop token is passed to the wait as well, whereas the flag is read only between
      // steps, up to one interval later.
      runtime::sleep_for(ended, kMoveInterval);
    }
  });
}

void stop_move_window(host::AppHandle& app, const std::string& direction) {
  auto loops = move_state(app).loops.lock_ignoring_poison();
  auto found = loops->find(direction);
  // Normal when update_shortcuts has already stopped the loop before the key came up.
  if (found == loops->end()) return;
  found->second->store(true, std::memory_order_relaxed);
  loops->erase(found);
}

void handle_move_window(host::AppHandle& app, const std::string& direction) {
  host::Windows& windows = app.windows();
  if (!windows.exists(kMain)) {
    std::cerr << "Main window not found" << std::endl;
    return;
  }
  // Read anew for every step, so movement from elsewhere between steps is carried on from. A
  // failure here ends only this step; the loop tries again at the next.
  Result<host::Position> position = windows.outer_position(kMain);
  if (!position) {
    std::cerr << "Failed to get window position: " << position.error() << std::endl;
    return;
  }
  const std::optional<host::Position> target = window::stepped(*position, direction, kMoveStep);
  if (!target) {
    std::cerr << "Invalid direction: " << direction << std::endl;
    return;
  }
  if (Result<void> moved = windows.set_position(kMain, *target); !moved) {
    std::cerr << "Failed to set window position: " << moved.error() << std::endl;
  }
}

}  // namespace shortcuts

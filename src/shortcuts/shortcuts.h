// Global shortcuts bound to named actions, and the main window's move mode.
//
// The page sends the whole set of bindings with update_shortcuts; nothing is
// stored. The handler runs an action when its shortcut is pressed: show, hide
// or focus the main window, tell the pages through an event, or move the main
// window 12 pixels every 16 milliseconds while a move key is held. Diagnostic
// lines go to standard error.
#pragma once

#include <map>
#include <string>

#include "host/app_handle.h"
#include "json/record.h"
#include "shortcuts/accelerator.h"

namespace shortcuts {

struct ShortcutBinding {
  std::string action;  // not used: the binding's name is the action
  std::string key;
  bool enabled = false;
};

struct ShortcutsConfig {
  std::map<std::string, ShortcutBinding> bindings;
};

// Nothing is registered at start; only says that it is ready.
Result<void> setup_global_shortcuts(host::AppHandle& app);

// Replaces every registered shortcut with the enabled bindings of config. An
// invalid accelerator changes nothing; a registration that fails leaves the
// others registered and is reported in the reply and the event
// "shortcut-registration-error".
Result<void> update_shortcuts(host::AppHandle& app, const ShortcutsConfig& config);

bool validate_shortcut_key(const std::string& key);
std::map<std::string, std::string> get_registered_shortcuts(host::AppHandle& app);
bool check_shortcuts_registered(host::AppHandle& app);
Result<void> set_always_on_top(host::AppHandle& app, bool enabled);
Result<void> set_app_icon_visibility(host::AppHandle& app, bool visible);

// Given to the global-shortcut service: one press or release of accelerator.
void handle_shortcut(host::AppHandle& app, const Accelerator& accelerator, bool pressed);

void handle_shortcut_action(host::AppHandle& app, const std::string& action);
void start_move_window(host::AppHandle& app, const std::string& direction);
void stop_move_window(host::AppHandle& app, const std::string& direction);
void handle_move_window(host::AppHandle& app, const std::string& direction);

}  // namespace shortcuts

template <>
struct json::Record<shortcuts::ShortcutBinding> {
  static constexpr std::string_view name = "ShortcutBinding";
  static constexpr auto fields = std::make_tuple(json::required("action", &shortcuts::ShortcutBinding::action),
                                                 json::required("key", &shortcuts::ShortcutBinding::key),
                                                 json::required("enabled", &shortcuts::ShortcutBinding::enabled));
};

template <>
struct json::Record<shortcuts::ShortcutsConfig> {
  static constexpr std::string_view name = "ShortcutsConfig";
  static constexpr auto fields = std::make_tuple(json::required("bindings", &shortcuts::ShortcutsConfig::bindings));
};

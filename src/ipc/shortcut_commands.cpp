/*
 * Builds the synchronous table entries for the app icon, the always-on-top setting and the
 * keyboard shortcuts, which act through the application handle.
 */
#include "ipc/command_table.h"
#include "shortcuts/shortcuts.h"

namespace ipc {

std::vector<Command> shortcut_commands() {
  // validate_shortcut_key is the one entry without App: it gets nothing but the key text, while
  // update_shortcuts takes a whole configuration.
  return {
      command("set_app_icon_visibility", CommandKind::Sync, shortcuts::set_app_icon_visibility, App{},
              Arg<bool>{"visible"}),
      command("set_always_on_top", CommandKind::Sync, shortcuts::set_always_on_top, App{}, Arg<bool>{"enabled"}),
      command("validate_shortcut_key", CommandKind::Sync, shortcuts::validate_shortcut_key, Arg<std::string>{"key"}),
      command("update_shortcuts", CommandKind::Sync, shortcuts::update_shortcuts, App{},
              Arg<shortcuts::ShortcutsConfig>{"config"}),
      command("get_registered_shortcuts", CommandKind::Sync, shortcuts::get_registered_shortcuts, App{}),
      command("check_shortcuts_registered", CommandKind::Sync, shortcuts::check_shortcuts_registered, App{}),
  };
}

}  // namespace ipc

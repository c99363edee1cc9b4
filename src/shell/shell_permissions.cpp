/*
 * Decides which shell operations a page may call, from one fixed table of names and the list of
 * known window labels. A call passes when its window's label is known and its operation is in the
 * table; the two are checked independently, so each known window has the same grants. The table is
 * constant and compiled in, so answers do not change while the application runs, and no order of
 * calls matters.
 */
#include "shell/shell_permissions.h"

#include <algorithm>

namespace shell {
namespace {

// A grant is permission, not a promise that the operation exists: "menu:new" is listed here, yet
// run_shell_operation has no handler for it and answers that it is not available. Names are
// written with a colon, the form run_shell_operation makes out of "menu|new"; an entry written
// with a bar would not match. The group comments only order the list for the reader and play no
// part in the check.
constexpr std::string_view kGranted[] = {
    // application
    "app:bundle_type", "app:identifier", "app:name", "app:version", "app:shell_version",
    "app:register_listener", "app:remove_listener", "app:supports_multiple_windows",
    // events
    "event:emit", "event:emit_to", "event:listen", "event:unlisten",
    // global shortcuts
    "global_shortcut:is_registered", "global_shortcut:register", "global_shortcut:unregister",
    // mail links, handed to the desktop's mail program
    "mail:open",
    // images
    "image:new", "image:from_bytes", "image:from_path", "image:rgba", "image:size",
    // system permissions
    "permissions:check_accessibility", "permissions:request_accessibility",
    "permissions:check_camera", "permissions:request_camera",
    "permissions:check_full_disk_access", "permissions:request_full_disk_access",
    "permissions:check_input_monitoring", "permissions:request_input_monitoring",
    "permissions:check_microphone", "permissions:request_microphone",
    "permissions:check_screen_recording", "permissions:request_screen_recording",
    // menus
    "menu:new", "menu:create_default", "menu:get", "menu:items", "menu:text", "menu:append",
    "menu:prepend", "menu:insert", "menu:remove", "menu:remove_at", "menu:popup", "menu:is_checked",
    "menu:is_enabled", "menu:set_checked", "menu:set_enabled", "menu:set_text", "menu:set_icon",
    "menu:set_accelerator", "menu:set_as_app_menu", "menu:set_as_window_menu", "menu:set_as_help_menu",
    "menu:set_as_windows_menu",
    // paths
    "path:resolve", "path:resolve_directory", "path:normalize", "path:join", "path:dirname",
    "path:extname", "path:basename", "path:is_absolute",
    // resources
    "resources:close",
    // tray
    "tray:new", "tray:get_by_id", "tray:remove_by_id", "tray:set_icon", "tray:set_icon_as_template",
    "tray:set_icon_with_as_template", "tray:set_menu", "tray:set_show_menu_on_left_click",
    "tray:set_temp_dir_path", "tray:set_title", "tray:set_tooltip", "tray:set_visible",
    // webviews
    "webview:create_webview_window", "webview:get_all_webviews", "webview:internal_toggle_devtools",
    "webview:webview_position", "webview:webview_size",
    // windows, read-only
    "window:get_all_windows", "window:activity_name", "window:scene_identifier", "window:title",
    "window:theme", "window:available_monitors", "window:current_monitor", "window:primary_monitor",
    "window:monitor_from_point", "window:cursor_position", "window:scale_factor",
    "window:inner_position", "window:outer_position", "window:inner_size", "window:outer_size",
    "window:is_always_on_top", "window:is_closable", "window:is_decorated", "window:is_enabled",
    "window:is_focused", "window:is_fullscreen", "window:is_maximizable", "window:is_maximized",
    "window:is_minimizable", "window:is_minimized", "window:is_resizable", "window:is_visible",
    "window:internal_toggle_maximize",
    // windows, actions
    "window:close", "window:hide", "window:show", "window:set_always_on_top", "window:set_focus",
    "window:set_position", "window:set_size", "window:set_theme", "window:start_dragging",
};

}  // namespace

// The span points straight into the table, whose storage and string literals last as long as the
// program, so a caller may keep it.
std::span<const std::string_view> granted_shell_operations() { return kGranted; }

// Expects the operation already in its colon form, without the "plugin:" prefix.
bool is_shell_operation_allowed(std::string_view window_label, std::string_view operation) {
  const bool known_window = std::find(std::begin(kWindowLabels), std::end(kWindowLabels), window_label) !=
                            std::end(kWindowLabels);
  // Names are compared whole and by case, with no wildcards: "window:show" grants neither
  // "window:Show" nor "window:show_all", and an empty name is refused. An unknown label ends the
  // check before the table is searched.
  return known_window && std::find(std::begin(kGranted), std::end(kGranted), operation) != std::end(kGranted);
}

}  // namespace shell

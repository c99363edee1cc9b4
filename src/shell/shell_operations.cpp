/*
 * Answers the calls a page makes on its own window, the application's identity and the desktop's
 * mail program. run_shell_operation turns the command into a colon-separated name, asks the
 * permission table whether the window's label may use it, then looks the name up in a table of
 * handlers and sends the handler's JSON back as text. Handlers report failure by throwing, inside
 * a guarded call that yields the reply. The handler table is the state shared between calls; the
 * remembered look lives in the data directory.
 */
#include "shell/shell_operations.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>

#include "platform/paths.h"
#include "shell/mail_links.h"
#include "shell/shell_permissions.h"
#include "shell/window_background.h"

namespace shell {
namespace {

using Operation = std::function<ipc::Json(const AppContext&, const OpenWindow&, const ipc::CommandCall&)>;

GtkWindow* gtk_window_of(const OpenWindow& window) { return GTK_WINDOW(window.window); }

ipc::Json start_dragging(const OpenWindow& window) {
  GdkDisplay* display = gtk_widget_get_display(window.window);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  gint x = 0;
  gint y = 0;
  // These are root-window coordinates, as gtk_window_begin_move_drag expects. They are asked of
  // the pointer because a page's call carries no GDK event to take them from.
  gdk_device_get_position(pointer, nullptr, &x, &y);
  // Button 1 is the primary mouse button. With no event there is no timestamp either, hence
  // GDK_CURRENT_TIME.
  gtk_window_begin_move_drag(gtk_window_of(window), 1, x, y, GDK_CURRENT_TIME);
  return nullptr;
}

// The page tells the window the look it has just applied: the window takes its
// background at once, and windows opened later start in it.
ipc::Json set_theme(const AppContext& context, const OpenWindow& window, const ipc::CommandCall& call) {
  const std::string name = ipc::Arg<std::string>{"theme"}.fetch(call);
  const std::optional<Look> look = look_named(name);
  // Checked before anything changes: an unknown name leaves both the window and the remembered
  // look as they were.
  if (!look) ipc::throw_argument_error(call, "theme", "expected \"light\" or \"dark\", got \"" + name + "\"");
  // Painted before the file is touched, so the window keeps its new look even when remembering it
  // fails and the page gets an error.
  paint_window_background(window.window, window.view, *look);
  // Each window's page says its look as it opens: the file changes only with the look.
  const std::filesystem::path data_directory = platform::data_directory(context.identity.identifier);
  if (remembered_look(data_directory) == *look) return nullptr;
  Result<void> remembered = remember_look(data_directory, *look);
  if (!remembered) throw std::runtime_error("cannot remember the look: " + remembered.error());
  return nullptr;
}

// The page hands its mail links here rather than following them: the reply
// tells it whether a mail program took the link, which a followed link cannot.
ipc::Json open_mail(const ipc::CommandCall& call) {
  const std::string link = ipc::Arg<std::string>{"link"}.fetch(call);
  // open_mail_link requires a mail link and does not check for one itself, so an https: link has
  // to be stopped here.
  if (!is_mail_link(link)) ipc::throw_argument_error(call, "link", "expected a mailto: link");
  Result<void> opened = open_mail_link(link);
  if (!opened) throw std::runtime_error(opened.error());
  return nullptr;
}

// Built on the first call and kept from then on, so the iterators run_shell_operation takes from
// separate calls belong to one map. A handler added here also needs its name in the permission
// table, or it is refused before it is looked up.
const std::map<std::string, Operation>& implemented_operations() {
  static const std::map<std::string, Operation> operations = {
      {"app:name",
       [](const AppContext& c, const OpenWindow&, const ipc::CommandCall&) {
         return ipc::Json(c.identity.product_name);
       }},
      {"app:version",
       [](const AppContext& c, const OpenWindow&, const ipc::CommandCall&) { return ipc::Json(c.identity.version); }},
      {"app:identifier",
       [](const AppContext& c, const OpenWindow&, const ipc::CommandCall&) {
         return ipc::Json(c.identity.identifier);
       }},
      {"app:shell_version",
       [](const AppContext&, const OpenWindow&, const ipc::CommandCall&) {
         // Asks the WebKitGTK library loaded at run time, not the version macros of the headers
         // the shell was built with.
         return ipc::Json(std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) +
                          "." + std::to_string(webkit_get_micro_version()));
       }},
      {"window:title",
       [](const AppContext&, const OpenWindow& w, const ipc::CommandCall&) {
         const char* title = gtk_window_get_title(gtk_window_of(w));
         // GTK returns null for a window without a title; the page then gets an empty string.
         return ipc::Json(title ? title : "");
       }},
      {"window:is_visible",
       [](const AppContext&, const OpenWindow& w, const ipc::CommandCall&) {
         return ipc::Json(gtk_widget_get_visible(w.window) != 0);
       }},
      {"window:is_focused",
       [](const AppContext&, const OpenWindow& w, const ipc::CommandCall&) {
         return ipc::Json(gtk_window_is_active(gtk_window_of(w)) != 0);
       }},
      {"window:is_maximized",
       [](const AppContext&, const OpenWindow& w, const ipc::CommandCall&) {
         return ipc::Json(gtk_window_is_maximized(gtk_window_of(w)) != 0);
       }},
      {"window:show",
       [](const AppContext&, const OpenWindow& w, const ipc::CommandCall&) {
         gtk_widget_show(w.window);
         return ipc::Json();
       }},
      {"window:hide",
       [](const AppContext&, const OpenWindow& w, const ipc::CommandCall&) {
         gtk_widget_hide(w.window);
         return ipc::Json();
       }},
      {"window:set_focus",
       [](const AppContext&, const OpenWindow& w, const ipc::CommandCall&) {
         // Presenting also shows a hidden window, so no window:show is needed first.
         gtk_window_present(gtk_window_of(w));
         return ipc::Json();
       }},
      {"window:close",
       [](const AppContext&, const OpenWindow& w, const ipc::CommandCall&) {
         // Works like the title bar's close button: a delete-event handler can still keep the
         // window open.
         gtk_window_close(gtk_window_of(w));
         return ipc::Json();
       }},
      {"window:start_dragging",
       [](const AppContext&, const OpenWindow& w, const ipc::CommandCall&) { return start_dragging(w); }},
      {"window:set_theme", set_theme},
      {"mail:open", [](const AppContext&, const OpenWindow&, const ipc::CommandCall& call) { return open_mail(call); }},
  };
  return operations;
}

}  // namespace

ipc::Reply run_shell_operation(const AppContext& context, const OpenWindow& window, const ipc::CommandCall& call) {
  // "plugin:window|start_dragging" names the operation "window:start_dragging".
  std::string operation = call.command.substr(std::string(kShellOperationPrefix).size());
  // After the 7 characters of "plugin:" are cut, "window|start_dragging" has its bar at index 6.
  // Only the first bar is replaced; a name without one goes on unchanged.
  const std::size_t bar = operation.find('|');
  if (bar != std::string::npos) operation[bar] = ':';

  // Asked before the lookup, so a name without a grant gets the same answer whether or not a
  // handler exists. "tray:new" is granted but has no handler, so it passes here and fails below.
  if (!is_shell_operation_allowed(window.label, operation)) {
    return ipc::Reply::failure(operation + " not allowed for the window \"" + window.label + "\"");
  }
  auto found = implemented_operations().find(operation);
  if (found == implemented_operations().end()) {
    return ipc::Reply::failure(operation + " is not available in this shell");
  }
  // Both the handler and the conversion to text run inside the guard, because handlers throw on
  // bad arguments and failed actions.
  return ipc::reply_guarded([&] { return ipc::Reply::success(json::to_text(found->second(context, window, call))); });
}

}  // namespace shell

/*
 * Carries out window requests, which may come from any thread, by running each one as a task on
 * the main thread and handing its answer back to the caller. Requests about one window go through
 * with_window, which looks the label up among GtkApp's open windows inside that task and passes
 * the GTK widget to a small action. Positions, outer sizes and monitor areas are exchanged in
 * physical pixels, while GTK works in logical ones, so they are converted here by the window's or
 * monitor's scale factor.
 */
#include "shell/gtk_windows.h"

#include <gtk/gtk.h>

#include "shell/gtk_app.h"

namespace shell {
namespace {

// A double, although GTK's factor is an integer, so that dividing by it keeps the fraction until
// the final cast.
double scale_of(GtkWidget* window) { return gtk_widget_get_scale_factor(window); }

// The window's outer frame, decorations included, in logical pixels.
Result<GdkRectangle> frame_of(GtkWidget* window) {
  // GTK creates this surface when the widget is realised, so a window that has not been shown yet
  // may have no frame to measure.
  GdkWindow* surface = gtk_widget_get_window(window);
  if (surface == nullptr) return error("the window is not realised");
  GdkRectangle frame;
  gdk_window_get_frame_extents(surface, &frame);
  return frame;
}

}  // namespace

// Two failures can come back: an empty answer means the task did not run, reported as
// kShuttingDown, while an error from the work itself arrives inside the answer. The work must
// therefore return a Result.
template <class Work>
auto GtkWindows::on_main_thread(Work work) -> decltype(work()) {
  auto answer = app_.main_thread().call(std::move(work));
  if (!answer) return error(kShuttingDown);
  return std::move(*answer);
}

// Lookup and action share one task, so the window cannot be destroyed between them by another
// main-thread task. The action(nullptr) in the return type is never evaluated.
template <class Action>
auto GtkWindows::with_window(const std::string& label, Action action) -> decltype(action(nullptr)) {
  return on_main_thread([&]() -> decltype(action(nullptr)) {
    const OpenWindow* found = app_.find_window(label);
    if (found == nullptr) return error("window " + label + " not found");
    return action(found->window);
  });
}

// False also when the main loop can no longer answer.
bool GtkWindows::exists(const std::string& label) {
  return app_.main_thread().call([&] { return app_.find_window(label) != nullptr; }).value_or(false);
}

std::vector<std::string> GtkWindows::labels() {
  return app_.main_thread().call([&] { return app_.window_labels(); }).value_or(std::vector<std::string>());
}

Result<void> GtkWindows::create(const host::WindowSettings& settings) {
  return on_main_thread([&]() -> Result<void> {
    // Checked in the same task that opens the window, so two threads creating one label cannot
    // both pass.
    if (app_.find_window(settings.label) != nullptr) return error("a window labelled " + settings.label + " exists");
    app_.open_window(settings);
    return {};
  });
}

Result<void> GtkWindows::show(const std::string& label) {
  return with_window(label, [](GtkWidget* window) -> Result<void> {
    // Shows the web view too, which a window opened with visible off has not had shown.
    gtk_widget_show_all(window);
    return {};
  });
}

Result<void> GtkWindows::hide(const std::string& label) {
  return with_window(label, [](GtkWidget* window) -> Result<void> {
    gtk_widget_hide(window);
    return {};
  });
}

Result<void> GtkWindows::focus(const std::string& label) {
  return with_window(label, [](GtkWidget* window) -> Result<void> {
    gtk_window_present(GTK_WINDOW(window));
    return {};
  });
}

Result<void> GtkWindows::close(const std::string& label) {
  return with_window(label, [](GtkWidget* window) -> Result<void> {
    // Only asks for the close, as the desktop's close button does; success does not mean that the
    // window has gone.
    gtk_window_close(GTK_WINDOW(window));
    return {};
  });
}

Result<bool> GtkWindows::is_visible(const std::string& label) {
  return with_window(label, [](GtkWidget* window) -> Result<bool> { return gtk_widget_is_visible(window) != 0; });
}

// The label only selects the display. No primary monitor is a success with an empty value; at
// scale 2, a 1280x720 area is returned as 2560x1440.
Result<std::optional<host::Monitor>> GtkWindows::primary_monitor(const std::string& label) {
  return with_window(label, [](GtkWidget* window) -> Result<std::optional<host::Monitor>> {
    GdkMonitor* monitor = gdk_display_get_primary_monitor(gtk_widget_get_display(window));
    if (monitor == nullptr) return std::optional<host::Monitor>();
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    return std::optional<host::Monitor>(host::Monitor{area.x * scale, area.y * scale,
                                                    static_cast<std::uint32_t>(area.width * scale),
                                                    static_cast<std::uint32_t>(area.height * scale),
                                                    static_cast<double>(scale)});
  });
}

Result<host::Position> GtkWindows::outer_position(const std::string& label) {
  return with_window(label, [](GtkWidget* window) -> Result<host::Position> {
    Result<GdkRectangle> frame = frame_of(window);
    if (!frame) return error(frame.error());
    const double scale = scale_of(window);
    return host::Position{static_cast<std::int32_t>(frame->x * scale), static_cast<std::int32_t>(frame->y * scale)};
  });
}

Result<host::Size> GtkWindows::outer_size(const std::string& label) {
  return with_window(label, [](GtkWidget* window) -> Result<host::Size> {
    Result<GdkRectangle> frame = frame_of(window);
    if (!frame) return error(frame.error());
    const double scale = scale_of(window);
    return host::Size{static_cast<std::uint32_t>(frame->width * scale),
                     static_cast<std::uint32_t>(frame->height * scale)};
  });
}

// The inverse of outer_position's scaling, truncated toward zero: at scale 2, x = 101 moves the
// window to logical 50.
Result<void> GtkWindows::set_position(const std::string& label, host::Position position) {
  return with_window(label, [position](GtkWidget* window) -> Result<void> {
    const double scale = scale_of(window);
    gtk_window_move(GTK_WINDOW(window), static_cast<int>(position.x / scale), static_cast<int>(position.y / scale));
    return {};
  });
}

// Takes logical pixels, without decorations, so a result of outer_size cannot be passed back
// unchanged.
Result<void> GtkWindows::set_inner_size(const std::string& label, double width, double height) {
  return with_window(label, [width, height](GtkWidget* window) -> Result<void> {
    gtk_window_resize(GTK_WINDOW(window), static_cast<int>(width), static_cast<int>(height));
    return {};
  });
}

Result<void> GtkWindows::set_always_on_top(const std::string& label, bool enabled) {
  return with_window(label, [enabled](GtkWidget* window) -> Result<void> {
    gtk_window_set_keep_above(GTK_WINDOW(window), enabled);
    return {};
  });
}

Result<void> GtkWindows::set_taskbar_presence(bool visible) {
  return with_window("main", [visible](GtkWidget* window) -> Result<void> {
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), !visible);
    return {};
  });
}

}  // namespace shell

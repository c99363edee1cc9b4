/*
 * Brings the overlay's window up for a round and sends the round to the pages as JSON. An open
 * window is reused where it stands; only a new one is placed on the primary monitor.
 */
#include "window/overlay_show.h"

#include <iostream>
#include <string>

#include "json/json.h"
#include "window/placement.h"

namespace window {
namespace {

host::WindowSettings overlay_settings() {
  host::WindowSettings settings;
  settings.label = host::kOverlay;
  settings.page = "/index.html";
  settings.title = "Interview Overlay";
  settings.width = 600;
  settings.height = 800;
  settings.min_width = 420;
  settings.min_height = 560;
  settings.centered = false;
  settings.decorations = false;
  settings.always_on_top = true;
  return settings;
}

}  // namespace

Result<void> show_overlay(host::AppHandle& app, const sessions::InterviewContext& round) {
  host::Windows& windows = app.windows();
  const std::string payload = json::to_text(round);
  if (windows.exists(host::kOverlay)) {
    (void)windows.show(host::kOverlay);
    (void)windows.focus(host::kOverlay);
    app.emit("interview-context", payload);
    return {};
  }
  if (Result<void> created = windows.create(overlay_settings()); !created) {
    return error("Failed to create overlay window: " + created.error());
  }
  Result<std::optional<host::Monitor>> monitor = windows.primary_monitor(host::kOverlay);
  // Placing is best effort: with no monitor found, or a failed move, the window stays where it was
  // created and the round is still sent, so the open succeeds.
  if (monitor && *monitor) (void)windows.set_position(host::kOverlay, overlay_position(**monitor));
  app.emit("interview-context", payload);
  std::cout << "UI: Overlay window opened" << std::endl;
  return {};
}

}  // namespace window

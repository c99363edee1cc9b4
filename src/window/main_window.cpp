/*
 * Places, raises, moves and resizes windows through the application's window host, and asks the
 * main window's page to open a candidate profile. Most steps end their command when they fail, and
 * what earlier steps did stays done. Positions are computed by the placement helpers; the code
 * here reads the current geometry and applies the answer. The profile request travels as an event
 * whose JSON field names come from the Record specialisation.
 */
#include "window/main_window.h"

#include <algorithm>

#include "json/json.h"
#include "window/placement.h"

namespace window {
namespace {

constexpr const char* kMain = "main";
// X11 window sizes are 16-bit; a larger request ends the process.
constexpr std::uint32_t kMaxWindowExtent = 32767;

// What the navigation event carries; the page receives the ids as roleId and candidateId.
struct CandidateProfileNavigationPayload {
  std::int64_t role_id = 0;
  std::int64_t candidate_id = 0;
};

}  // namespace
}  // namespace window

// A specialisation of json::Record has to stand in a namespace that encloses json, so window is
// closed above and reopened below. It must also come before the to_text call that uses it. The
// payload type, though in an unnamed namespace, can still be named through window:: within this
// file.
template <>
struct json::Record<window::CandidateProfileNavigationPayload> {
  static constexpr std::string_view name = "CandidateProfileNavigationPayload";
  static constexpr auto fields =
      std::make_tuple(json::required("roleId", &window::CandidateProfileNavigationPayload::role_id),
                      json::required("candidateId", &window::CandidateProfileNavigationPayload::candidate_id));
};

namespace window {

Result<void> setup_main_window(host::AppHandle& app) {
  host::Windows& windows = app.windows();
  // When no window is labelled "main", the first open one is placed instead; the setup fails here
  // only if none is open.
  std::string label = kMain;
  if (!windows.exists(label)) {
    const std::vector<std::string> open = windows.labels();
    if (open.empty()) return error("No window found");
    label = open.front();
  }
  Result<std::optional<host::Monitor>> monitor = windows.primary_monitor(label);
  if (!monitor) return error(monitor.error());
  // Having no primary monitor is not a failure: the window stays where it is and still gets the
  // focus. A failed query, by contrast, has already returned above.
  if (*monitor) {
    Result<host::Size> size = windows.outer_size(label);
    if (!size) return error(size.error());
    if (Result<void> placed = windows.set_position(label, main_window_position(**monitor, *size)); !placed) {
      return placed;
    }
  }
  (void)windows.set_always_on_top(label, false);
  (void)windows.focus(label);
  return {};
}

Result<void> open_candidate_profile_in_main(host::AppHandle& app, std::int64_t role_id, std::int64_t candidate_id) {
  host::Windows& windows = app.windows();
  if (!windows.exists(kMain)) return error("Main window not found");
  // Sent before the window is raised, so the page has been told to navigate even when showing or
  // focusing then fails and the caller gets an error.
  app.emit("navigate-candidate-profile", json::to_text(CandidateProfileNavigationPayload{role_id, candidate_id}));
  if (Result<void> shown = windows.show(kMain); !shown) return error("Failed to show main window: " + shown.error());
  if (Result<void> focused = windows.focus(kMain); !focused) {
    return error("Failed to focus main window: " + focused.error());
  }
  return {};
}

Result<void> move_window(host::AppHandle& app, const std::string& direction, std::int32_t step) {
  host::Windows& windows = app.windows();
  if (!windows.exists(kMain)) return error("Main window not found");
  Result<host::Position> position = windows.outer_position(kMain);
  if (!position) return error("Failed to get window position: " + position.error());
  // An unknown direction gives no target, and the window is then left where it was.
  const std::optional<host::Position> target = stepped(*position, direction, step);
  if (!target) return error("Invalid direction: " + direction);
  if (Result<void> moved = windows.set_position(kMain, *target); !moved) {
    return error("Failed to set window position: " + moved.error());
  }
  return {};
}

Result<void> set_window_height(host::AppHandle& app, const std::string& window, std::uint32_t height) {
  // A height of 0 becomes 1 and 40000 becomes 32767. The type is spelled out because std::clamp
  // needs its three arguments to be of one type, and the literal 1 is an int.
  const std::uint32_t clamped = std::clamp<std::uint32_t>(height, 1, kMaxWindowExtent);
  if (Result<void> resized = app.windows().set_inner_size(window, 1100, clamped); !resized) {
    return error("Failed to resize window: " + resized.error());
  }
  return {};
}

}  // namespace window

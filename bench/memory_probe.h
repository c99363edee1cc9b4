// The page-side half of the memory benchmark: a probe for
// run_application_child that walks the main window through every view and
// then opens the interview overlay, stopping at three moments for the
// process to take its reading.
//
// At each moment the page posts "moment " and the moment's name: "start"
// (the dashboard's first paint), "views" (back on the dashboard after the new
// role form, a role, its comparison, the add candidate form, a candidate's
// profile and one of its round's reports) from the main window, then "overlay"
// from the overlay window once it shows the round. The main window's page
// waits after "start" and "views" until the process calls
//
//   window.__QUOREL_MEMORY_PROBE__.resume()
//
// (kMemoryProbeResume). A view that does not show within a time limit, or
// shows an error line, ends the walk with "error" and a text.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct MemoryTour {
  std::int64_t role_id = 2;       // an active role with candidates
  std::int64_t candidate_id = 1;  // a candidate of that role
  std::int64_t report_session_id = 2;   // a completed round of the candidate, with a report
  std::int64_t running_session_id = 3;  // a round of the candidate still running, for the overlay
  int quiet_ms = 500;  // a view counts as shown once its document has not changed for this long
};

inline constexpr const char* kMemoryProbeResume = "window.__QUOREL_MEMORY_PROBE__.resume()";

std::string memory_probe(const MemoryTour& tour);

}  // namespace bench

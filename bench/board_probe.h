// The page-side half of the pipeline board's benchmark: a probe for
// run_application_child that moves the main window between the dashboard and
// one role's view by its hash and, on each visit, measures the view's paint,
// the list's tab and sort switches and a drag of a card across the board's
// columns.
//
// Its one message is "board" and a JSON object: "board" and "list", the time
// from the arrival of the role's last reply to the end of the first frame
// that paints the board's (the list's) cards; "tab" and "sort", from a click
// on a tab (a choice of sort) to the end of the frame that paints the change;
// "drag", the longest gap between the ticks of a 10 ms timer from the drag's
// start to its drop, and "drop", from the drop until the reload it asks for
// is painted; each a list of milliseconds, the first visits dropped. Or
// "error" and a text.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct BoardRun {
  std::int64_t role_id = 1;
  int warm_up = 2;  // visits whose samples are dropped
  int visits = 10;  // visits that are kept
};

std::string board_probe(const BoardRun& run);

}  // namespace bench

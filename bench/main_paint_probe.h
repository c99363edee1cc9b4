// The page-side half of the main window's paint benchmark: a probe for
// run_application_child that installs the sink ui/src/paintProbe.ts reports
// to, then moves the main window between the dashboard and one role's view by
// its hash and collects each navigation's sample.
//
// Its one message is "main-paint" and a JSON object: "dashboard" and "role",
// each a list of [reply to commit, reply to paint, navigation to paint] in
// milliseconds, one per navigation after the warm-up ones (navigation: the
// moment the probe sets the hash, before any command is sent), and
// "candidates", the number of rows list_candidates_for_role gives for the role. Or "error" and a text, when a
// view is not painted within a time limit or the page reports something else.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct MainPaintRun {
  std::int64_t role_id = 1;
  int warm_up = 3;       // navigations each way whose samples are dropped
  int navigations = 20;  // navigations each way that are kept
};

std::string main_paint_probe(const MainPaintRun& run);

}  // namespace bench

// The page-side half of the dashboard reply's benchmark: a probe for
// run_application_child that refreshes the dashboard in place, moving the
// main window's hash between the two spellings of the dashboard's route, and
// takes each refresh's paint sample (ui/src/paintProbe.ts).
//
// Its messages, in order: "memory before" once the warm-up refreshes are done
// and the page has rested for the settle time; "memory applied" right after
// the last kept refresh is painted; "memory settled" a settle time later;
// "memory rested" a rest time after that; then
// "dashboard-reply" and a JSON object whose "refreshes" is a list of
// [hash to paint, reply to paint] in milliseconds, one per kept refresh
// (hash: the moment the probe sets it, before any command is sent; reply: the
// reply's arrival in the page's bridge). Or "error" and a text.
#pragma once

#include <string>

namespace bench {

struct DashboardReplyRun {
  int warm_up = 2;     // refreshes whose samples are dropped
  int refreshes = 10;  // refreshes that are kept
  int settle_ms = 5'000;
  int rest_ms = 30'000;
};

std::string dashboard_reply_probe(const DashboardReplyRun& run);

}  // namespace bench

/*
 * Builds the text of a page script that times in-place dashboard refreshes and marks the moments
 * for reading memory. The run's counts and pauses travel as JSON beside a fixed script body, and
 * paint_sample_probe joins the two.
 */
#include "dashboard_reply_probe.h"

#include <nlohmann/json.hpp>

#include "paint_sample_probe.h"

namespace bench {
namespace {

// Long enough for a slow machine's whole reply of a thousand roles.
constexpr int kRefreshTimeoutMs = 60'000;

// The counter runs on from the warm-up into the kept refreshes, so each assignment differs from
// the hash before it: after 3 warm-ups the first kept refresh takes index 3 % 2 = 1. Assigning an
// unchanged hash fires no hashchange event.
constexpr const char* kRefreshes = R"JS(
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  // Start-up leaves the second; each change of the hash resolves the route
  // anew, and the dashboard's route asks for the dashboard.
  const SPELLINGS = ["#/dashboard/", "#/dashboard"];
  let refreshed = 0;

  async function refresh() {
    const setAt = performance.now();
    window.location.hash = SPELLINGS[refreshed++ % 2];
    const sample = await nextSample("dashboard", settings.timeoutMs);
    return [sample.paintedAt - setAt, sample.replyToPaintMs];
  }

  return async () => {
    await nextSample("dashboard", settings.timeoutMs);  // the one start-up shows
    for (let i = 0; i < settings.warmUp; ++i) await refresh();
    await pause(settings.settleMs);
    report("memory before");
    const kept = [];
    for (let i = 0; i < settings.refreshes; ++i) kept.push(await refresh());
    report("memory applied");
    await pause(settings.settleMs);
    report("memory settled");
    // The engine's collector runs on its own timers and a page cannot call
    // it; after a long rest what is left is what the page holds.
    await pause(settings.restMs);
    report("memory rested");
    report("dashboard-reply " + JSON.stringify({ refreshes: kept }));
  };
)JS";

}  // namespace

std::string dashboard_reply_probe(const DashboardReplyRun& run) {
  // The keys must match the script's settings.* names exactly: a missing count reads as undefined,
  // and its loop would run zero times without an error.
  const nlohmann::json settings = {{"warmUp", run.warm_up},
                                   {"refreshes", run.refreshes},
                                   {"settleMs", run.settle_ms},
                                   {"restMs", run.rest_ms},
                                   {"timeoutMs", kRefreshTimeoutMs}};
  return paint_sample_probe(kRefreshes, settings);
}

}  // namespace bench

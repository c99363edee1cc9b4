#include "main_paint_probe.h"

#include <nlohmann/json.hpp>

#include "startup_children.h"

namespace bench {
namespace {

// Long enough for a slow machine's role of 10,000 candidates, short enough
// that a page stuck elsewhere (profile set-up, an error line) says so soon.
constexpr int kViewTimeoutMs = 30'000;

// A function of the run's settings, called at document start: the sink must
// exist before the page's first dashboard reply arrives. The dashboard's
// sample only comes once its reply is applied and painted, so each
// navigation starts from a settled page.
constexpr const char* kNavigations = R"JS(((settings) => {
  "use strict";
  const queue = [];
  let wake = null;
  Object.defineProperty(window, "__QUOREL_PAINT_PROBE__", {
    value: Object.freeze({
      sample(sample) {
        queue.push({ ...sample, paintedAt: performance.now() });
        if (wake) wake();
      },
    }),
  });

  // [reply to commit, reply to paint, navigation to paint] of the next sample, which must be of view.
  async function next(view, navigatedAt) {
    const deadline = performance.now() + settings.timeoutMs;
    while (queue.length === 0) {
      const left = deadline - performance.now();
      if (left <= 0) {
        const shown = document.body ? document.body.innerText.replace(/\s+/g, " ").slice(0, 300) : "";
        throw `no ${view} view was painted within ${settings.timeoutMs} ms; the window shows: ${shown}`;
      }
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, left);
        wake = () => {
          clearTimeout(timer);
          resolve();
        };
      });
      wake = null;
    }
    const sample = queue.shift();
    if (sample.view !== view) throw `a ${sample.view} view was painted where the ${view} view was awaited`;
    return [sample.replyToCommitMs, sample.replyToPaintMs, sample.paintedAt - navigatedAt];
  }

  return async () => {
    await next("dashboard", 0);  // the one start-up shows
    const kept = { dashboard: [], role: [] };
    for (let i = 0; i < settings.warmUp + settings.navigations; ++i) {
      let navigatedAt = performance.now();
      window.location.hash = "#/roles/" + settings.roleId;
      const role = await next("role", navigatedAt);
      navigatedAt = performance.now();
      window.location.hash = "#/dashboard";
      const dashboard = await next("dashboard", navigatedAt);
      if (i < settings.warmUp) continue;
      kept.role.push(role);
      kept.dashboard.push(dashboard);
    }
    const listed = await window.__QUOREL_IPC__.invoke("list_candidates_for_role", { roleId: settings.roleId });
    kept.candidates = listed.length;
    report("main-paint " + JSON.stringify(kept));
  };
}))JS";

}  // namespace

std::string main_paint_probe(const MainPaintRun& run) {
  const nlohmann::json settings = {{"roleId", run.role_id},
                                   {"warmUp", run.warm_up},
                                   {"navigations", run.navigations},
                                   {"timeoutMs", kViewTimeoutMs}};
  return probe_after_first_paint(std::string(kNavigations) + "(" + settings.dump() + ")");
}

}  // namespace bench

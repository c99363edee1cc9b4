#include "main_paint_probe.h"

#include <nlohmann/json.hpp>

#include "paint_sample_probe.h"

namespace bench {
namespace {

// Long enough for a slow machine's role of 10,000 candidates, short enough
// that a page stuck elsewhere (profile set-up, an error line) says so soon.
constexpr int kViewTimeoutMs = 30'000;

// The probe's body. The dashboard's sample only comes once its reply is
// applied and painted, so each navigation starts from a settled page.
constexpr const char* kNavigations = R"JS(
  // [reply to commit, reply to paint, navigation to paint] of the next sample, which must be of view.
  async function next(view, navigatedAt) {
    const sample = await nextSample(view, settings.timeoutMs);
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
)JS";

}  // namespace

std::string main_paint_probe(const MainPaintRun& run) {
  const nlohmann::json settings = {{"roleId", run.role_id},
                                   {"warmUp", run.warm_up},
                                   {"navigations", run.navigations},
                                   {"timeoutMs", kViewTimeoutMs}};
  return paint_sample_probe(kNavigations, settings);
}

}  // namespace bench

/*
 * Builds JavaScript probes that queue a page's paint samples and hand them out in order of
 * arrival. The queue's code and the caller's body share one function scope, which is how body can
 * call nextSample, and the settings enter as that function's argument.
 */
#include "paint_sample_probe.h"

#include "startup_children.h"

namespace bench {
namespace {

// Samples that arrive while nobody waits stay queued. There is room for one waiter only, so calls
// of nextSample must not overlap. The timer merely resolves the wait; the loop then finds no time
// left and throws.
constexpr const char* kSampleQueue = R"JS(
  "use strict";
  const paintSamples = [];
  let wakeSampleWaiter = null;
  Object.defineProperty(window, "__QUOREL_PAINT_PROBE__", {
    value: Object.freeze({
      sample(sample) {
        paintSamples.push({ ...sample, paintedAt: performance.now() });
        if (wakeSampleWaiter) wakeSampleWaiter();
      },
    }),
  });

  async function nextSample(view, timeoutMs) {
    const deadline = performance.now() + timeoutMs;
    while (paintSamples.length === 0) {
      const left = deadline - performance.now();
      if (left <= 0) {
        const shown = document.body ? document.body.innerText.replace(/\s+/g, " ").slice(0, 300) : "";
        throw `no ${view} view was painted within ${timeoutMs} ms; the window shows: ${shown}`;
      }
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, left);
        wakeSampleWaiter = () => {
          clearTimeout(timer);
          resolve();
        };
      });
      wakeSampleWaiter = null;
    }
    const sample = paintSamples.shift();
    if (![view].flat().includes(sample.view)) {
      throw `a ${sample.view} view was painted where the ${view} view was awaited`;
    }
    return sample;
  }
)JS";

// Long enough for a slow machine's start on a large file.
constexpr int kDashboardTimeoutMs = 60'000;

constexpr const char* kDashboardPainted = R"JS(
  return async () => {
    await nextSample("dashboard", settings.timeoutMs);
    report("dashboard-painted");
  };
)JS";

}  // namespace

std::string paint_sample_probe(std::string_view body, const nlohmann::json& settings) {
  // The function is invoked on the spot, so the expression's value is the async function that body
  // returns.
  return probe_after_first_paint("((settings) => {" + std::string(kSampleQueue) + std::string(body) + "})(" +
                                 settings.dump() + ")");
}

std::string dashboard_painted_probe() {
  return paint_sample_probe(kDashboardPainted, {{"timeoutMs", kDashboardTimeoutMs}});
}

}  // namespace bench

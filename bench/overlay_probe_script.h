// The overlay benchmarks' probes share their frame: a function of settings,
// in strict mode, with the page's bridge as ipc and the waits below, whose
// body (the probe's own part) returns the function probe_after_first_paint
// calls. The waits: shown(), the start of the window's text for an error;
// pause(ms); and waitFor(find, what), which polls find until it returns
// something, throwing once settings.timeoutMs has passed.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "startup_children.h"

namespace bench {

inline constexpr const char* kOverlayProbeHead = R"JS(((settings) => {
  "use strict";
  const ipc = window.__QUOREL_IPC__;
  const shown = () => (document.body ? document.body.innerText.replace(/\s+/g, " ").slice(0, 300) : "");
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  async function waitFor(find, what) {
    const deadline = performance.now() + settings.timeoutMs;
    for (;;) {
      const found = find();
      if (found) return found;
      if (performance.now() > deadline) {
        throw `no ${what} within ${settings.timeoutMs} ms; the window shows: ${shown()}`;
      }
      await pause(10);
    }
  }
)JS";

// The probe whose own part is body, called with settings.
inline std::string overlay_probe_script(const char* body, const nlohmann::json& settings) {
  return probe_after_first_paint(std::string(kOverlayProbeHead) + body + "})(" + settings.dump() + ")");
}

}  // namespace bench

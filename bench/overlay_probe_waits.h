// The waits the overlay benchmarks' probes share, as JavaScript to place at
// the top of a probe's ((settings) => { ... }) function: shown(), the start of
// the window's text for an error; pause(ms); and waitFor(find, what), which
// polls find until it returns something, throwing once settings.timeoutMs
// has passed.
#pragma once

namespace bench {

inline constexpr const char* kOverlayProbeWaits = R"JS(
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

}  // namespace bench

#include "overlay_cpu_probe.h"

#include <nlohmann/json.hpp>

#include "overlay_probe_script.h"

namespace bench {
namespace {

// Long enough for a slow machine to open a long round.
constexpr int kOverlayTimeoutMs = 30'000;

// A heard line reaches the page as the shell delivers every event; the page
// treats it as it treats one the speech service returned.
constexpr const char* kOverlayCpu = R"JS(
  Object.defineProperty(window, "__QUOREL_CPU_PROBE__", {
    value: {
      talk() {
        let line = 0;
        setInterval(() => {
          line += 1;
          window.__QUOREL_DELIVER__("transcription-result", `Line ${line}: the candidate walked through the storage layer.`);
        }, settings.talkEveryMs);
        report("moment listening");
      },
    },
  });

  return async () => {
    if (ipc.label !== "overlay") {
      const ctx = await ipc.invoke("resume_interview_session", { sessionId: settings.sessionId });
      await ipc.invoke("open_interview_overlay", { ctx });
      return;
    }
    await waitFor(() => document.querySelector(".ov-status")?.dataset.status === "live", "live transcription");
    report("moment idle");
  };
)JS";

}  // namespace

std::string overlay_cpu_probe(const OverlayCpuRun& run) {
  const nlohmann::json settings = {
      {"sessionId", run.session_id}, {"talkEveryMs", run.talk_every_ms}, {"timeoutMs", kOverlayTimeoutMs}};
  return overlay_probe_script(kOverlayCpu, settings);
}

}  // namespace bench

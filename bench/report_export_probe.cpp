/*
 * Builds two pieces of page script as strings and runs neither itself. One is a function applied
 * to a JSON object of settings and wrapped by probe_after_first_paint; the other calls the window
 * hook that the first installs. They meet in that hook: after a click the page waits until it is
 * called, without an argument for success or with a text for failure.
 */
#include "report_export_probe.h"

#include <nlohmann/json.hpp>

#include "startup_children.h"

namespace bench {
namespace {

// Long enough for the first export on a slow machine, which loads the PDF
// library and the Arabic face.
constexpr int kTimeoutMs = 60'000;
// The page's rest between one export's end and the next click, so that
// collecting the last export's garbage is not counted in the next one.
constexpr int kIdleMs = 500;

// Applying this function to its settings installs the hook at once and returns the async steps.
// saved() comes before button.click() so that onSaved is set by the time the download ends; a hook
// call that finds it null is dropped, and the wait would then run to its timeout.
constexpr const char* kExports = R"JS(((settings) => {
  "use strict";
  let onSaved = null;
  Object.defineProperty(window, "__QUOREL_EXPORT_SAVED__", {
    value: (failure) => {
      if (onSaved) onSaved(failure);
    },
  });

  const shown = () => (document.body ? document.body.innerText.replace(/\s+/g, " ").slice(0, 300) : "");
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  async function waitFor(find, what) {
    const deadline = performance.now() + settings.timeoutMs;
    for (;;) {
      const failure = document.querySelector(".quorel-report-error");
      if (failure) throw `the report view shows "${failure.textContent}"`;
      const found = find();
      if (found) return found;
      if (performance.now() > deadline) throw `no ${what} within ${settings.timeoutMs} ms; the window shows: ${shown()}`;
      await pause(10);
    }
  }

  function saved() {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(`no file was saved within ${settings.timeoutMs} ms`), settings.timeoutMs);
      onSaved = (failure) => {
        clearTimeout(timer);
        onSaved = null;
        if (failure) reject(`the download failed: ${failure}`);
        else resolve();
      };
    });
  }

  const exportButton = () =>
    [...document.querySelectorAll(".quorel-report-view button")].find((button) => button.textContent.trim() === "Export PDF");
  const downloaded = () => document.querySelector(".quorel-report-toast")?.textContent === "Report downloaded";

  return async () => {
    report("ready");
    window.location.hash = settings.hash;
    await waitFor(() => document.querySelector(".quorel-report-view .quorel-report-scorecard"), "report view");
    await pause(settings.idleMs);
    for (let i = 0; i < settings.exports; ++i) {
      const button = await waitFor(exportButton, "Export PDF button");
      const file = saved();
      report("export");
      button.click();
      await file;
      await waitFor(downloaded, "\"Report downloaded\"");
      await pause(settings.idleMs);
    }
    report("done");
  };
}))JS";

}  // namespace

std::string report_export_probe(const ReportExportRun& run) {
  const nlohmann::json settings = {
      {"hash", run.report_hash}, {"exports", run.exports}, {"timeoutMs", kTimeoutMs}, {"idleMs", kIdleMs}};
  // The result has the form ((settings) => {...})({"exports":5,...}), with the hash as an escaped
  // JSON string.
  return probe_after_first_paint(std::string(kExports) + "(" + settings.dump() + ")");
}

// With an empty failure the page's parameter is undefined, which it takes as success. Other text
// goes through dump(), which adds quotes, escapes line breaks and throws on invalid UTF-8.
std::string export_saved_call(const std::string& failure) {
  return "window.__QUOREL_EXPORT_SAVED__(" + (failure.empty() ? std::string() : nlohmann::json(failure).dump()) + ")";
}

}  // namespace bench

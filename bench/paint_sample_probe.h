// The probes of the page benchmarks that read the paint samples
// ui/src/paintProbe.ts reports.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace bench {

// A probe for run_application_child. body is the statements of a JavaScript
// function of `settings` (the given JSON) that returns the async function
// probe_after_first_paint calls; it runs at document start, before the
// page's scripts, so the sink exists before the first reply arrives. Before
// body come the sink's installation and
//
//   async function nextSample(view, timeoutMs)
//
// which resolves with the next sample ({view, replyToCommitMs,
// replyToPaintMs, paintedAt}, paintedAt on the page's clock) once one has
// come, and throws when none comes within timeoutMs or it is of another view
// than view (a name, or a list of the names it may be).
std::string paint_sample_probe(std::string_view body, const nlohmann::json& settings);

// Reports "dashboard-painted" once the first paint after the dashboard's reply
// was applied (its cards and figures on screen) has been sampled; the probe's
// report is its only message.
std::string dashboard_painted_probe();

}  // namespace bench

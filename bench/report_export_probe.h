// The page-side half of the report export benchmark: a probe for
// run_application_child that opens one round's report view by its hash and
// presses its Export PDF button a number of times, one export at a time.
//
// Its messages: "ready" once the first frame is painted, before it leaves
// the start-up view; "export" just before each click; "done" after the last
// export; or "error" and a text when the view, the button or a saved file
// does not come within a time limit, or the view shows an error. After each
// "export" it waits until the child runs export_saved_call once the
// download has ended, and for the view's "Report downloaded", then lets the
// page idle for a moment before the next click.
#pragma once

#include <string>

namespace bench {

struct ReportExportRun {
  std::string report_hash;  // such as "#/roles/1/candidates/2/sessions/3/report"
  int exports = 5;
};

std::string report_export_probe(const ReportExportRun& run);

// The script that tells the probe the file is saved, or why it is not.
std::string export_saved_call(const std::string& failure = "");

}  // namespace bench

// The interview report and summary written as the overlay's round ends, and
// what the core does of that end for a page that can no longer.
//
// From the moment its report is asked for, the overlay's round is ending:
// nothing may record for it any more (kRoundEnding), so a page of the overlay
// that loads again meanwhile (its web process ended) shows the end instead of
// recording again. The round named ends, not whatever round is active: the
// main window may open the next round while the report is written, and that
// round records. Once the report, or the summary the page asked for after it,
// is done, if the page that asked is gone, nobody else would close the round:
// the core finishes its end itself (see gone_page_ends.h).
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "db/db_state.h"
#include "host/app_handle.h"
#include "host/page_loads.h"
#include "reports/interview_report.h"
#include "suggestions/session_cache.h"

namespace window {

// What a start of recording answers while the overlay's round is ending.
inline constexpr const char* kRoundEnding = "Not started: the interview is ending";

// reports::generate_interview_report for `page` of window `window`, as above
// when that is the overlay; from any other window, and without the
// application's active interview (tests), only the report.
Result<reports::InterviewReport> generate_round_report(host::AppHandle& app, db::DbState& db,
                                                       suggestions::SessionCache& cache, const std::string& session_id,
                                                       const std::string& transcript,
                                                       const std::vector<std::uint8_t>& scores,
                                                       const std::string& window, const host::CallingPage& page,
                                                       const std::stop_token& stop);

// reports::generate_session_summary as above: from the overlay, the round's
// end waits for it before the core finishes the end of a page gone.
Result<std::string> generate_round_summary(host::AppHandle& app, db::DbState& db, const std::string& session_id,
                                           const std::string& window, const std::stop_token& stop);

// kRoundEnding while the overlay's round is ending, else nothing: what
// start-up registers as the speaker::RecordingRefusal.
std::optional<std::string> refuse_recording_while_ending(host::AppHandle& app);

}  // namespace window

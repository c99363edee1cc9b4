// analyze_resume: the AI service reads a candidate's resume against the job
// description of the candidate's role, the way a skeptical expert would.
//
// The reply becomes the normalised expert analysis (sme_analysis_json) and the
// short analysis derived from it (resume_analysis_json), both stored on the
// candidate in one update; the short analysis is also the result, written the
// same way as the stored text. The database lock is held only around the
// database steps, never while the request is outstanding; the request has the
// chat client's time limits and ends when stop fires.
//
// analysis_error records the outcome of the last attempt that reached the
// service: the error text when the request failed or its reply held no JSON,
// the empty text after a success. Every other failure leaves it as it was.
#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "db/db_state.h"
#include "resume/analysis_records.h"

namespace resume {

// One chat request: messages and a temperature in, the reply's text out.
using ChatRequest =
    std::function<Result<std::string>(const nlohmann::json& messages, double temperature, const std::stop_token&)>;

// candidate_id is the decimal id as the page sends it ("Invalid session_id: {}"
// otherwise). Needs the add_candidate permission and a non-blank resume text.
Result<ResumeAnalysis> analyze_resume(db::DbState& db, const std::string& candidate_id, const std::stop_token& stop);

// The same through the given chat request instead of the configured service.
Result<ResumeAnalysis> analyze_resume_with(db::DbState& db, const std::string& candidate_id, const ChatRequest& chat,
                                           const std::stop_token& stop);

}  // namespace resume

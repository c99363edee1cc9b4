// Asking the AI service about interview rounds: the fixed instruction as the
// system message, the prompt as the user message, at temperature 0.35, and
// the reply as text or read as JSON. The chat client's time limits and
// cancellation apply; the caller holds no lock while it waits.
#pragma once

#include <stop_token>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace reports {

// The reply's text as the service wrote it; a failed request returns the chat
// client's error unchanged.
Result<std::string> request_report_text(std::string_view instruction, const std::string& prompt,
                                        const std::stop_token& stop);

// The JSON value of the reply (ai::extract_json_payload, else the whole reply
// parsed), which need not be an object. A failed request returns the chat
// client's error unchanged; a reply without JSON fails with invalid_reply
// followed by the parser's message for the whole reply.
Result<nlohmann::json> request_report_json(std::string_view instruction, const std::string& prompt,
                                           std::string_view invalid_reply, const std::stop_token& stop);

}  // namespace reports

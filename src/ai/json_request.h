// Asking the AI service for one JSON document, and reading JSON out of a
// model's reply (models wrap it in fenced blocks or put words around it).
#pragma once

#include <stop_token>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace ai {

// Sends prompt under the fixed system message at temperature 0.25 and returns
// the JSON value of the reply. The value's shape is the caller's to check.
Result<nlohmann::json> call_groq_json(const std::string& prompt, const std::stop_token& stop);

// The reply parsed whole, else its first fenced block, else the text from its
// first "{" or "["; otherwise "Could not parse JSON from model response".
Result<nlohmann::json> extract_json_payload(std::string_view reply);

}  // namespace ai

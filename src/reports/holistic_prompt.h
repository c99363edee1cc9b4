// The request for the hiring-panel report: the fixed instruction and the
// prompt around the rounds' evidence entries, and the reading of the reply
// over the report built from the rounds alone. Pure functions.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "reports/holistic_records.h"

namespace reports {

inline constexpr std::string_view kHolisticSystemInstruction =
    "You are a senior hiring panel chair compiling multi-round interview evidence. Return only valid JSON. Never "
    "invent evidence.";

// language is the report's code ("ar" asks for Arabic narrative, anything
// else for English); evidence is the list of session evidence entries,
// written into the prompt as sorted two-space JSON.
std::string holistic_prompt(const std::string& language, const std::string& candidate_name,
                            const std::string& role_title, const nlohmann::json& evidence);

// fallback with each narrative field the reply supplies put in its place: the
// summary and the recommendation when the reply holds them as non-blank
// strings (trimmed), each list when the reply's array under its name holds a
// non-blank string (at most 8 of them, trimmed). A null reply, or a member of
// another shape, leaves the fallback's field. The candidate, role, language
// and rounds always stay the fallback's.
HolisticReport merge_holistic_reply(HolisticReport fallback, const nlohmann::json& reply);

}  // namespace reports

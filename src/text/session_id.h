// The one parser of ids that commands receive as decimal text.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/result.h"

namespace text {

// A 64-bit id written in decimal, with optional sign and surrounding white
// space; anything else fails with "Invalid session_id: {text as given}".
// Serves candidate ids as well as session ids.
Result<std::int64_t> parse_session_id(std::string_view text);

}  // namespace text

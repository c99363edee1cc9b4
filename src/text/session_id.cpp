/*
 * Trims the text, drops one leading "+" and accepts the rest when from_chars consumes all of it,
 * so "12a" and a number beyond 64 bits both fail.
 */
#include "text/session_id.h"

#include <charconv>
#include <string>

#include "text/text.h"

namespace text {

Result<std::int64_t> parse_session_id(std::string_view text) {
  std::string_view digits = trim(text);
  // from_chars takes "-" but not "+"; a "+" must still be followed by digits.
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    // Without this "+-5" would parse as -5; emptying digits sends it to the error below.
    if (!digits.empty() && digits.front() == '-') digits = {};
  }
  std::int64_t id = 0;
  const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (digits.empty() || failure != std::errc() || end != digits.data() + digits.size()) {
    return error("Invalid session_id: " + std::string(text));
  }
  return id;
}

}  // namespace text

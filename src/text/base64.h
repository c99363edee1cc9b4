// Standard base64 (RFC 4648): the "A-Z a-z 0-9 + /" alphabet, the last group
// of four completed with "=", no line breaks. Written here rather than taken
// from a library so that its output is exactly this form. Thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace text {

// 4 x ceil(bytes.size() / 3) characters.
std::string base64_encode(std::string_view bytes);

}  // namespace text

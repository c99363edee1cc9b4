// Decoding bytes received from elsewhere into UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace text {

// bytes decoded from the named charset ("utf-8", "iso-8859-1", "windows-1256",
// ...; case-insensitive). An empty or unknown name reads as UTF-8. Decoding
// never fails: bytes that do not form a character become U+FFFD.
std::string decode_to_utf8(std::string_view bytes, std::string_view charset);

// The charset parameter of a Content-Type value ("text/html; charset=UTF-8"
// gives "UTF-8"), or "" when it has none.
std::string charset_of_content_type(std::string_view content_type);

}  // namespace text

// Lower-casing by Unicode's rules, for text compared the way people read it
// (text.h has the ASCII-only forms that identifiers and keys use).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Full lower-case mapping of UTF-8 text, independent of the user's locale:
// "É" gives "é", "İ" gives "i̇" (two characters), a word-final "Σ" gives
// "ς". Bytes that do not form UTF-8 pass through unchanged.
std::string unicode_lowercase(std::string_view text);

// The number of characters (code points) in UTF-8 text; each byte that does
// not form a character counts as one.
std::size_t character_count(std::string_view text);

}  // namespace text

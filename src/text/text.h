// The text rules every subsystem shares.
//
// Trimming follows Unicode's White_Space property (so U+00A0 and U+3000 are
// trimmed like blanks and line breaks); lower-casing changes only A to Z
// (unicode_case.h has the Unicode form).
// Texts are UTF-8; bytes that do not form a character are never white space.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace text {

std::string_view trim(std::string_view text);

// Empty after trimming.
bool is_blank(std::string_view text);

// Only A-Z and a-z change; every other byte stays as it is.
std::string ascii_lowercase(std::string_view text);
std::string ascii_uppercase(std::string_view text);

// Each item as "• {item}", joined with line feeds, no final line feed.
std::string bullet_lines(const std::vector<std::string>& items);

}  // namespace text

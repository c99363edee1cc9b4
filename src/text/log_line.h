// Text that came from outside the process (the page), made safe to write as
// one line of standard output or standard error.
//
// Control characters (C0 but the tab, DEL, and C1 such as U+009B) and bytes
// that do not form UTF-8 are written as escapes (\n, \r, \x1b, \u009b, \xff),
// so the text can neither start a line of its own nor drive the terminal. The
// result holds at most kMaxLogLineBytes of escaped text; a longer one is cut at
// a character boundary and ends with " [cut: {} bytes in all]".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

inline constexpr std::size_t kMaxLogLineBytes = 4096;

std::string log_line(std::string_view text);

}  // namespace text

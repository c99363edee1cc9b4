// The page's look (light or dark) as the shell knows it: the background each
// look paints, and the look remembered from the last page that applied one, so
// that a window opened later starts in it instead of flashing light.
//
// The remembered look is one word in a small file of the data directory. A
// missing, unreadable or unexpected file reads as light, the look of a first
// start, and so does anything at its name that is not a regular file: a link
// (not followed), a pipe, a folder. Neither reading nor writing it waits on
// what lies at the name or writes through it. Both are thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "common/result.h"

namespace shell {

enum class Look { light, dark };

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// The page's background in each look: --quorel-bg in ui/src/styles/tokens.css.
// They must match the page's, or the window shows a seam until the page paints.
inline constexpr Rgb kLightPageBackground{0xf6, 0xf6, 0xf7};
inline constexpr Rgb kDarkPageBackground{0x00, 0x00, 0x00};

Rgb page_background(Look look);

// "light" or "dark", exactly; anything else is no look.
std::optional<Look> look_named(std::string_view name);

// The look remembered in data_directory, light unless a look was remembered.
Look remembered_look(const std::filesystem::path& data_directory);

// Replaces the remembered look at once (a reader sees the old or the new one).
// Errors are the system's text.
Result<void> remember_look(const std::filesystem::path& data_directory, Look look);

}  // namespace shell

// The Levenshtein distance between two code-point sequences: insertions,
// deletions and substitutions cost 1 each. Computed 64 rows at a time on one
// column of the table, since the repeat check runs it against every blocked
// question of the candidate for each suggestion. Pure; safe from any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace suggestions {

std::uint32_t edit_distance(std::u32string_view a, std::u32string_view b);

}  // namespace suggestions

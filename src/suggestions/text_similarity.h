// The one text comparison of the live-interview code: two questions are
// compared by their normalised forms, so case, punctuation and spacing never
// tell them apart. Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace suggestions {

// Keeps letters (Unicode Alphabetic) and numbers (Nd, Nl, No), drops every
// other character, turns each run of Unicode white space into one blank with
// none at either end, then applies the full Unicode lower-case mapping.
// "Isn't  C++ fun?" gives "isnt c fun". Bytes that are not UTF-8 are dropped.
std::string normalize_text(std::string_view text);

// How alike two questions are, from 0 to 1, by their normalised forms:
// 0 when either is empty; 1 when they are equal, or when the shorter occurs in
// the longer as whole words (bounded by a blank or an end), has at least 3
// words and at least half the longer one's characters; otherwise
// 1 - Levenshtein distance / longer character count, over code points.
// A short question never matches a long one by containment alone ("why"
// inside any question with "why", "ok" inside "book").
float similarity_ratio(std::string_view a, std::string_view b);

}  // namespace suggestions

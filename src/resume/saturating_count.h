// Counts that stop at their largest value instead of wrapping: a hostile
// document's figures multiply (forms within forms, declared image sizes), and
// a count that wrapped would let it pass as small.
#pragma once

#include <cstdint>
#include <limits>

namespace resume {

inline constexpr std::uint64_t kMostCount = std::numeric_limits<std::uint64_t>::max();

inline std::uint64_t saturating_plus(std::uint64_t a, std::uint64_t b) {
  return a > kMostCount - b ? kMostCount : a + b;
}

inline std::uint64_t saturating_times(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > kMostCount / b ? kMostCount : a * b;
}

}  // namespace resume

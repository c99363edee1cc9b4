// The percentiles the benchmarks of the real application print.
#pragma once

#include <algorithm>
#include <vector>

namespace bench {

// The value below which fraction of the values lie, as bench_dashboards takes
// it; 0 of none.
inline double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size()));
  return values[std::min(values.size() - 1, at)];
}

}  // namespace bench

// Reading "--name=N" command-line arguments of the benchmarks that take their
// own arguments rather than Google Benchmark's.
#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace bench {

// True when argument is prefix followed by a whole number above 0, which goes
// to number; otherwise false and number is left as it was.
inline bool read_number(std::string_view argument, std::string_view prefix, int& number) {
  if (!argument.starts_with(prefix)) return false;
  const std::string_view digits = argument.substr(prefix.size());
  int value = 0;
  const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (failure != std::errc() || end != digits.data() + digits.size() || value <= 0) return false;
  number = value;
  return true;
}

}  // namespace bench

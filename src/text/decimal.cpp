#include "text/decimal.h"

#include <charconv>

namespace text {

std::string fixed_decimals(double value, int decimals) {
  // Enough for the integer digits of any double (309), a sign, a full stop
  // and the decimals the program asks for.
  char buffer[400];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, written.ec == std::errc() ? written.ptr : buffer);
}

}  // namespace text

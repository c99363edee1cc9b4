// Numbers written into the texts the program produces (digests, prompts, log
// lines). They never follow the user's locale: the toolkit sets the C
// library's locale from the environment at start-up, and a comma-decimal
// locale would otherwise turn 3.8 into "3,8" in printf's output.
#pragma once

#include <string>

namespace text {

// value with exactly `decimals` digits after a full stop, rounded like the
// "C" locale's printf("%.*f"): from the exact binary value, a true tie to the
// even digit (3.75 gives "3.8", 3.25 gives "3.2").
std::string fixed_decimals(double value, int decimals);

}  // namespace text

// Diagnostics of the system-audio side that carry a level.
//
// Each is one line on the given stream (standard error unless a test passes
// its own): the level in square brackets, then the text, for example
// "[error] Failed to create speaker input: ...". Nothing else receives them.
// Thread-safe as far as the stream is; one call writes one whole line.
#pragma once

#include <iostream>
#include <ostream>
#include <string_view>

namespace speaker {

enum class DiagnosticLevel { error, warning };

void raise_diagnostic(DiagnosticLevel level, std::string_view text, std::ostream& out = std::cerr);

}  // namespace speaker

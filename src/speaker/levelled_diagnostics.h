// Diagnostics of the system-audio side that carry a level.
//
// They are for whoever runs the program from a terminal: each is one line on
// standard error, "[warning] {message}" or "[error] {message}", and nothing
// in the program reads them back. Thread-safe (one write per line).
#pragma once

#include <string_view>

namespace speaker {

enum class DiagnosticLevel { warning, error };

void raise_diagnostic(DiagnosticLevel level, std::string_view message);

}  // namespace speaker

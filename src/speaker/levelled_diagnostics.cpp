/*
 * Composes the whole line in memory, then hands it to standard error in one insertion and flushes.
 */
#include "speaker/levelled_diagnostics.h"

#include <iostream>
#include <string>

namespace speaker {

void raise_diagnostic(DiagnosticLevel level, std::string_view message) {
  std::string line = level == DiagnosticLevel::error ? "[error] " : "[warning] ";
  line += message;
  line += '\n';
  std::cerr << line << std::flush;
}

}  // namespace speaker

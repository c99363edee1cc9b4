#include "speaker/levelled_diagnostic.h"

#include <string>

namespace speaker {

void raise_diagnostic(DiagnosticLevel level, std::string_view text, std::ostream& out) {
  // Built first and written at once, so that lines from other threads do not
  // cut into it.
  std::string line = level == DiagnosticLevel::error ? "[error] " : "[warning] ";
  line.append(text);
  line.push_back('\n');
  out << line << std::flush;
}

}  // namespace speaker

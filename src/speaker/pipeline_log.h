// pipeline_log: a line from the page's audio pipeline, written to standard output.
#pragma once

#include <string>

namespace speaker::commands {

// Writes message unchanged, then a line feed, and flushes.
void pipeline_log(const std::string& message);

}  // namespace speaker::commands

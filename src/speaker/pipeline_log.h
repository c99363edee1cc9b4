// pipeline_log: a line from the page's audio pipeline, written to standard output.
#pragma once

#include <string>

namespace speaker::commands {

// Writes message as one line (text::log_line: control characters escaped,
// cut at a few kilobytes), then a line feed, and flushes.
void pipeline_log(const std::string& message);

}  // namespace speaker::commands

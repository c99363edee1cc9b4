/*
 * Passes the message through text::log_line and flushes, so the line appears at once.
 */
#include "speaker/pipeline_log.h"

#include <iostream>

#include "text/log_line.h"

namespace speaker::commands {

void pipeline_log(const std::string& message) { std::cout << text::log_line(message) << '\n' << std::flush; }

}  // namespace speaker::commands

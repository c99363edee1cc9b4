#include "speaker/pipeline_log.h"

#include <iostream>

namespace speaker::commands {

void pipeline_log(const std::string& message) { std::cout << message << '\n' << std::flush; }

}  // namespace speaker::commands

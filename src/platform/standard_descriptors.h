// Standard input, output and error as descriptors 0, 1 and 2 whatever the
// launcher left there. A launcher may start the process with one of them
// closed; the next file opened (the X connection, the database) would then
// take its number, and every log line would be written into it.
#pragma once

#include "common/result.h"

namespace platform {

// Opens /dev/null on each of descriptors 0-2 that is closed; open ones are
// left as they are. REQUIRES: no other thread has started, so that nothing
// else takes the numbers meanwhile. Errors are the system's text.
Result<void> open_closed_standard_descriptors();

}  // namespace platform

#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace platform {

Result<void> open_closed_standard_descriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is the one opened: this one, as those below are
    // open by now. Kept across exec, as the programs started inherit it.
    if (::open("/dev/null", O_RDWR | O_NOCTTY) < 0) {
      return error("cannot open /dev/null on descriptor " + std::to_string(descriptor) + ": " +
                   std::generic_category().message(errno));
    }
  }
  return {};
}

}  // namespace platform

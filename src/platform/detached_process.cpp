#include "platform/detached_process.h"

#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "platform/program_spawn.h"

namespace platform {

Result<void> start_detached_process(const std::vector<std::string>& arguments) {
  Result<pid_t> started = spawn_program(arguments);
  if (!started) return error(started.error());
  std::thread([pid = *started] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

}  // namespace platform

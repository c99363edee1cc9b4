#include "platform/detached_process.h"

#include <sys/wait.h>

#include <cerrno>
#include <future>
#include <thread>

#include "platform/program_spawn.h"

namespace platform {

// The program's parent-death signal follows the thread that forks it
// (program_spawn.h). Callers run on task-pool workers, which end when idle,
// so the program is started by a thread that then waits for it: that thread
// ends only once the program has, or with the whole application.
Result<void> start_detached_process(const std::vector<std::string>& arguments) {
  std::promise<Result<void>> started;
  std::future<Result<void>> outcome = started.get_future();
  std::thread([arguments, started = std::move(started)]() mutable {
    Result<pid_t> spawned = spawn_program(arguments);
    if (!spawned) {
      started.set_value(error(spawned.error()));
      return;
    }
    started.set_value({});
    int status = 0;
    while (::waitpid(*spawned, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return outcome.get();
}

}  // namespace platform

// A stand-in for the application that starts one program the way the
// application does and then stays until it is killed. Run by
// child_programs_test.cpp.
//
//   spawning_application bounded|detached BASE
//
// bounded: the resume reader's way, through the bounded runner, which waits
// for the program on the thread that started it (here the main thread).
// detached: the settings window's way, asked for on a short-lived thread (as
// a task-pool worker that then idles out); BASE.ready appears once that
// thread is wholly gone.
//
// The program writes its process id to BASE.pid, waits for BASE.go, then
// shows it still lives by BASE.alive and sleeps.
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/detached_process.h"
#include "resume/bounded_process.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string mode = argv[1];
  const std::string base = argv[2];
  const std::vector<std::string> program{
      "/bin/sh", "-c",
      R"(echo $$ > "$0.pid.new" && mv "$0.pid.new" "$0.pid"
         while [ ! -e "$0.go" ]; do sleep 0.01; done
         touch "$0.alive"
         exec sleep 600)",
      base};

  if (mode == "bounded") {
    std::ofstream{base + ".ready"};
    resume::ProcessLimits limits;
    limits.time_limit = std::chrono::minutes(10);
    return resume::run_bounded_process(program, limits) ? 0 : 1;
  }
  if (mode != "detached") return 2;
  pid_t starter = 0;
  bool started = false;
  std::thread([&] {
    starter = static_cast<pid_t>(::syscall(SYS_gettid));
    started = platform::start_detached_process(program).ok();
  }).join();
  if (!started) return 1;
  // The thread's entry goes once the kernel is done with its end, the
  // parent-death signals it sends included.
  const std::string entry = "/proc/self/task/" + std::to_string(starter);
  while (std::filesystem::exists(entry)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::ofstream{base + ".ready"};
  for (;;) ::pause();
}

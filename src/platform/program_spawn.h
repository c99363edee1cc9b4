// Starting a program without a shell: the arguments reach it as they are.
//
// The program reads /dev/null, inherits no descriptor beyond standard input,
// output and error, and gets default signal handling and an empty signal
// mask, since the application's threads may block signals. It never outlives
// the application, however that ends (a crash and SIGKILL included): the
// kernel kills it when its parent goes. What it starts in turn is its own
// affair (a process group of its own lets a caller stop that too).
// Thread-safe.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "common/result.h"

namespace platform {

// The most processor time a program may use (RLIMIT_CPU): SIGXCPU at the soft
// limit, SIGKILL at the hard one (never below the soft). A soft limit of 0:
// none of its own.
struct CpuTimeLimit {
  std::chrono::seconds soft{0};
  std::chrono::seconds hard{0};
};

struct SpawnOptions {
  int stdout_fd = -1;  // where standard output goes; -1: where the application's goes
  int stderr_fd = -1;  // likewise for standard error
  // The program leads a process group of its own, so that whatever it starts
  // can be stopped with it.
  bool own_process_group = false;
  // The most address space the program (and whatever it starts) may map, in
  // bytes, set before its first instruction runs; 0: the application's own
  // limit. A program built with AddressSanitizer cannot start under a limit.
  std::size_t address_space_limit = 0;
  CpuTimeLimit cpu_time_limit = {};
};

// Starts arguments[0] (looked up through PATH when it holds no "/") with the
// whole vector as its arguments and returns its process id; the caller reaps
// it. Fails with the system's text alone ("No such file or directory").
//
// The kernel's parent-death signal (SIGKILL) that ends the program follows
// the thread that started it, not the process: the program is also killed
// when the calling thread ends. A caller that waits for the program on the
// same thread meets that by itself; one that does not starts it from a thread
// that lives as long as the program may (detached_process.h).
// REQUIRES: arguments is not empty.
Result<pid_t> spawn_program(const std::vector<std::string>& arguments, const SpawnOptions& options = {});

}  // namespace platform

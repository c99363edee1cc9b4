// Running an outside program with bounds: no shell, input from /dev/null,
// standard output and standard error drained together (so a child filling
// one pipe never stalls on it), their bytes capped, its address space capped
// from its start, and the program (with every process it started) killed and
// reaped once its time is up or its stop token fires. Should the application
// end first, however it ends, the kernel kills the program: the runner waits
// for it on the thread that started it, which the program's parent-death
// signal follows (program_spawn.h).
//
// Thread-safe; blocks the caller until the program has ended or was stopped.
#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/program_spawn.h"

namespace resume {

struct ProcessLimits {
  std::chrono::milliseconds time_limit{20000};
  std::size_t output_limit = 16 * 1024 * 1024;  // standard output and standard error together
  // What the program may map (RLIMIT_AS); it fails to allocate beyond. 0: no
  // limit of its own.
  std::size_t address_space_limit = std::size_t{1} << 30;
  // The processor time the program may use, its own bound for when the
  // application is no longer there to apply time_limit. None by default.
  platform::CpuTimeLimit cpu_time_limit = {};
  // When it fires (the application is ending), the run ends as at its time
  // limit, within a few milliseconds.
  std::stop_token stop = {};
};

struct ProcessOutcome {
  enum class End { Exited, Signalled, TimedOut, TooMuchOutput } end = End::Exited;
  int exit_code = 0;  // End::Exited
  std::string standard_output;
  std::string standard_error;

  bool succeeded() const { return end == End::Exited && exit_code == 0; }
};

// Runs arguments[0] (looked up through PATH when it holds no "/") with the
// whole vector as its arguments. Fails with the system's text when the
// program cannot be started.
// REQUIRES: arguments is not empty.
Result<ProcessOutcome> run_bounded_process(const std::vector<std::string>& arguments, const ProcessLimits& limits);

// Why a run of program under limits gave no usable output: that it was
// stopped (time or output), or its trimmed standard error when it failed;
// empty when it succeeded.
std::string describe_process_failure(const std::string& program, const ProcessOutcome& run,
                                     const ProcessLimits& limits);

}  // namespace resume

// Timed child processes for the start-up benchmark.
//
// A child is started with fork and exec, gets a pipe on which it writes one
// line when it has something to report, and runs in a process group of its own
// so that the web engine's helper processes go with it. The clock starts just
// before the fork, so a figure covers the whole start of a process: exec,
// dynamic linking and everything the program does before it reports. Not
// thread-safe; the benchmark's parent process is single-threaded.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace bench {

struct ChildCommand {
  std::filesystem::path program;
  std::vector<std::string> arguments;              // after the program's name; "{fd}" becomes the report pipe's number
  std::map<std::string, std::string> environment;  // set over the parent's own
  std::filesystem::path log;                       // receives the child's stdout and stderr
  std::chrono::seconds timeout{60};
};

struct ChildReport {
  std::string line;                  // without its newline
  std::chrono::nanoseconds elapsed;  // from just before the fork to the line's arrival
};

// Makes this process the reaper of its descendants' orphans, so that every
// helper a child leaves behind can be waited for before the next child starts.
void adopt_orphans();

// Starts the child, waits for its line, then waits until the child and every
// process of its group have ended (killing them once the timeout has passed).
// Fails with a text that ends in the log's tail when no line came.
Result<ChildReport> run_child(const ChildCommand& command);

// Runs a program to its end and returns what it wrote to stdout.
Result<std::string> capture_output(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace bench

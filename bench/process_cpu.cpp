#include "process_cpu.h"

#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "process_tree.h"

namespace bench {
namespace {

// utime + stime of /proc/<pid>/stat in clock ticks. The fields are counted
// after the command name's closing parenthesis, since the name may hold
// spaces and parentheses of its own.
std::optional<long long> cpu_ticks(pid_t pid) {
  std::ifstream stat(proc_path(pid, "stat"));
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(name_end + 1));
  std::string skipped;
  for (int field = 3; field < 14; ++field) fields >> skipped;  // state .. cmajflt
  long long user = 0;
  long long system = 0;
  if (!(fields >> user >> system)) return std::nullopt;
  return user + system;
}

}  // namespace

Result<double> process_tree_cpu_seconds(pid_t root) {
  long long ticks = 0;
  for (const pid_t pid : process_tree(root)) {
    const std::optional<long long> used = cpu_ticks(pid);
    if (used) {
      ticks += *used;
    } else if (pid == root) {
      return error("cannot read " + proc_path(pid, "stat"));
    }
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace bench

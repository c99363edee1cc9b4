#include "process_memory.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace bench {
namespace {

namespace fs = std::filesystem;

std::string proc_path(pid_t pid, const char* entry) { return "/proc/" + std::to_string(pid) + "/" + entry; }

// The "Pss:" line of smaps_rollup, in kB; nothing when the file cannot be read.
std::optional<std::int64_t> pss_kb(pid_t pid) {
  std::ifstream rollup(proc_path(pid, "smaps_rollup"));
  for (std::string line; std::getline(rollup, line);) {
    if (!line.starts_with("Pss:")) continue;
    std::istringstream fields(line.substr(4));
    std::int64_t kb = 0;
    if (fields >> kb) return kb;
  }
  return std::nullopt;
}

std::string name_of(pid_t pid) {
  std::ifstream comm(proc_path(pid, "comm"));
  std::string name;
  std::getline(comm, name);
  return name;
}

// The children of every thread of pid; a process may start helpers from any of its threads.
std::vector<pid_t> children_of(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code ignored;
  for (const fs::directory_entry& task : fs::directory_iterator(proc_path(pid, "task"), ignored)) {
    std::ifstream listed(task.path() / "children");
    for (pid_t child = 0; listed >> child;) children.push_back(child);
  }
  return children;
}

}  // namespace

Result<ProcessTreeMemory> process_tree_memory(pid_t root) {
  ProcessTreeMemory memory;
  std::vector<pid_t> pending{root};
  while (!pending.empty()) {
    const pid_t pid = pending.back();
    pending.pop_back();
    const std::optional<std::int64_t> kb = pss_kb(pid);
    if (!kb) {
      if (pid == root) return error("cannot read " + proc_path(pid, "smaps_rollup"));
      continue;
    }
    memory.total_kb += *kb;
    if (pid == root) {
      memory.root_kb = *kb;
    } else {
      const std::string name = name_of(pid);
      memory.kb_by_name[name] += *kb;
      ++memory.count_by_name[name];
    }
    for (pid_t child : children_of(pid)) pending.push_back(child);
  }
  return memory;
}

}  // namespace bench

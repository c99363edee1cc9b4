/*
 * Reads memory figures from /proc for a whole process tree and sums them by program. process_tree
 * supplies the pids, read_rollup reads one of them, and tree_memory_by_program adds up the
 * collected list. Processes may end between these steps, so only an unreadable root is an error.
 */
#include "process_memory.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "process_tree.h"

namespace bench {
namespace {

// The Pss and Pss_File lines of smaps_rollup; nothing when the file cannot be read.
std::optional<ProcessMemory> read_rollup(pid_t pid) {
  std::ifstream rollup(proc_path(pid, "smaps_rollup"));
  if (!rollup) return std::nullopt;
  ProcessMemory memory;
  memory.pid = pid;
  bool found = false;
  for (std::string line; std::getline(rollup, line);) {
    std::istringstream fields(line);
    std::string key;
    std::int64_t kb = 0;
    // Skips lines whose second field is not a number, such as the header with its address range
    // and permissions.
    if (!(fields >> key >> kb)) continue;
    if (key == "Pss:") {
      memory.pss_kb = kb;
      found = true;
    } else if (key == "Pss_File:") {
      memory.file_pss_kb = kb;
    }
  }
  // Without a Pss line the process counts as unread, not as one using 0 kB.
  if (!found) return std::nullopt;
  std::ifstream comm(proc_path(pid, "comm"));
  std::getline(comm, memory.name);
  return memory;
}

}  // namespace

Result<std::vector<ProcessMemory>> process_tree_memory(pid_t root) {
  std::vector<ProcessMemory> tree;
  for (const pid_t pid : process_tree(root)) {
    std::optional<ProcessMemory> memory = read_rollup(pid);
    if (memory) {
      tree.push_back(std::move(*memory));
    } else if (pid == root) {
      return error("cannot read " + proc_path(pid, "smaps_rollup"));
    }
  }
  return tree;
}

Result<std::map<std::string, ProgramMemory>> tree_memory_by_program(pid_t root, const std::string& root_name) {
  Result<std::vector<ProcessMemory>> tree = process_tree_memory(root);
  if (!tree) return error(tree.error());
  std::map<std::string, ProgramMemory> by_program;
  for (const ProcessMemory& process : *tree) {
    // Root is recognised by pid, so a descendant with the same program name is still summed under
    // that name.
    ProgramMemory& program = by_program[process.pid == root ? root_name : process.name];
    ++program.processes;
    program.pss_kb += process.pss_kb;
    program.file_pss_kb += process.file_pss_kb;
  }
  return by_program;
}

}  // namespace bench

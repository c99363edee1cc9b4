/*
 * Collects a process and its descendants with an explicit stack instead of recursion. Root comes
 * first and each parent precedes its children, and root is listed even when /proc has no entry for
 * it.
 */
#include "process_tree.h"

#include <filesystem>
#include <fstream>

namespace bench {
namespace {

namespace fs = std::filesystem;

std::vector<pid_t> children_of(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code ignored;
  // If the directory cannot be opened, the iterator equals the end and the process simply has no
  // children.
  for (const fs::directory_entry& task : fs::directory_iterator(proc_path(pid, "task"), ignored)) {
    std::ifstream listed(task.path() / "children");
    for (pid_t child = 0; listed >> child;) children.push_back(child);
  }
  return children;
}

}  // namespace

std::string proc_path(pid_t pid, const char* entry) { return "/proc/" + std::to_string(pid) + "/" + entry; }

std::vector<pid_t> process_tree(pid_t root) {
  std::vector<pid_t> tree;
  std::vector<pid_t> pending{root};
  while (!pending.empty()) {
    const pid_t pid = pending.back();
    pending.pop_back();
    tree.push_back(pid);
    for (pid_t child : children_of(pid)) pending.push_back(child);
  }
  return tree;
}

}  // namespace bench

// The proportional set size (PSS) of a process and all its descendants, as
// Linux accounts it in /proc/<pid>/smaps_rollup: each page shared by n
// processes counts 1/n to each, so the sum over a tree is what the tree as a
// whole takes from the machine. The file-backed part (mostly the libraries'
// code) is apart, since it also shrinks when other programs on the machine
// map the same libraries. Reads /proc only; needs the right to read the
// processes' memory maps (the same user, not made undumpable).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/result.h"

namespace bench {

struct ProcessMemory {
  pid_t pid = 0;
  std::string name;  // /proc/<pid>/comm, which the kernel cuts to 15 bytes ("WebKitWebProces")
  std::int64_t pss_kb = 0;
  std::int64_t file_pss_kb = 0;  // the part of pss_kb in pages of files
};

// root, then every process below it, found through /proc/<pid>/task/*/children.
// A descendant that ends while it is read is left out; fails when root cannot
// be read.
Result<std::vector<ProcessMemory>> process_tree_memory(pid_t root);

// The processes of a tree of one program summed: how many, their PSS.
struct ProgramMemory {
  int processes = 0;
  std::int64_t pss_kb = 0;
  std::int64_t file_pss_kb = 0;
};

// process_tree_memory(root) summed by program name, root itself under
// root_name.
Result<std::map<std::string, ProgramMemory>> tree_memory_by_program(pid_t root, const std::string& root_name);

}  // namespace bench

// The proportional set size (PSS) of a process and all its descendants, as
// Linux accounts it in /proc/<pid>/smaps_rollup: each page shared by n
// processes counts 1/n to each, so the sum over a tree is what the tree as a
// whole takes from the machine. Reads /proc only; needs the right to read the
// processes' memory maps (the same user, not made undumpable).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>

#include "common/result.h"

namespace bench {

struct ProcessTreeMemory {
  std::int64_t total_kb = 0;  // the root and its descendants
  std::int64_t root_kb = 0;
  // The descendants, summed per process name (/proc/<pid>/comm, which the
  // kernel cuts to 15 bytes), e.g. "WebKitWebProces" for every web process.
  std::map<std::string, std::int64_t> kb_by_name;
  std::map<std::string, int> count_by_name;
};

// root and every process below it, found through /proc/<pid>/task/*/children.
// A descendant that ends while it is read is left out; fails when root cannot
// be read.
Result<ProcessTreeMemory> process_tree_memory(pid_t root);

}  // namespace bench

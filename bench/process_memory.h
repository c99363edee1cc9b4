// How much memory a process and everything it started hold, as the kernel
// counts it: the proportional set size (PSS) of each, from
// /proc/<pid>/smaps_rollup, so that pages two of them share count once in the
// sum. The real application's web engine runs its page and its network in
// helper processes, and those are counted with it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>

namespace bench {

// The PSS in kilobytes of root and of every process descended from it,
// summed by program name (/proc/<pid>/comm). A process that ends while it is
// read counts as nothing.
std::map<std::string, std::int64_t> tree_pss_kb(pid_t root);

}  // namespace bench

// The processor time a process and all its descendants have used, as Linux
// accounts it in /proc/<pid>/stat (user and system time of every thread, live
// or ended). Two readings some wall time apart give the share of one core the
// tree used in between. Reads /proc only.
#pragma once

#include <sys/types.h>

#include "common/result.h"

namespace bench {

// Seconds of processor time used so far by root and every live process below
// it; a descendant that ends while it is read is left out. Fails when root
// cannot be read.
Result<double> process_tree_cpu_seconds(pid_t root);

}  // namespace bench

// A process and its descendants as /proc shows them, for the benchmarks that
// read what the application's whole tree (the program and the web engine's
// processes it starts) takes from the machine.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

// "/proc/<pid>/<entry>".
std::string proc_path(pid_t pid, const char* entry);

// root, then every process below it, found through /proc/<pid>/task/*/children
// (a process may start helpers from any of its threads). A process that ends
// while the tree is read may be left out or listed; its readers skip it.
std::vector<pid_t> process_tree(pid_t root);

}  // namespace bench

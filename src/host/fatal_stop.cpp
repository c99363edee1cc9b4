/*
 * Reports a failure and ends the process with status 101.
 */
#include "host/fatal_stop.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace host {

void stop_fatally(const std::string& what, const std::string& cause) {
  std::cout.flush();
  std::cerr << "[quorel] fatal: " << what << ": " << cause << std::endl;
  // _Exit runs no destructors or atexit handlers, so buffered stdio is flushed first.
  std::fflush(nullptr);
  std::_Exit(101);
}

}  // namespace host

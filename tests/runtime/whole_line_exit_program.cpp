// A process that logs as the application does and then exits normally: the
// standard streams write whole lines, the main thread and another log, and
// main returns. The standard library's last flush and a static object's
// destructor both reach the buffers after the main thread's thread-locals are
// gone. Run by whole_line_output_test.cpp.
#include <iostream>
#include <thread>

#include "runtime/whole_line_output.h"

namespace {

struct LogsWhenDestroyed {
  ~LogsWhenDestroyed() { std::cerr << "static destructor: done" << std::endl; }
};

}  // namespace

int main() {
  static LogsWhenDestroyed logs_at_exit;
  runtime::write_whole_lines_to_standard_streams();
  std::thread([] { std::cout << "other thread: " << 1 << std::endl; }).join();
  std::cout << "main thread: " << 2 << '\n';
  std::cerr << "main thread: " << 3 << std::endl;
  return 0;
}

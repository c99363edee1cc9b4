// Lines that two threads write at once, each in pieces, come out whole, and a
// process that logged exits cleanly with every line out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <latch>
#include <ostream>
#include <string>
#include <thread>

#include "resume/bounded_process.h"
#include "runtime/whole_line_output.h"

namespace {

// The steps of two threads forced into the order that merged their lines: the
// first begins its line, the second writes a whole line, the first ends its
// own. Each piece goes out with a flush, as std::endl and std::cerr do.
void write_interleaved(std::streambuf& buffer) {
  std::ostream out(&buffer);
  std::latch begun(1);
  std::latch other_done(1);
  std::thread first([&] {
    out << "Global shortcuts state initialized, waiting for frontend config" << std::flush;
    begun.count_down();
    other_done.wait();
    out << std::endl;
  });
  std::thread second([&] {
    begun.wait();
    out << "DB: Opening " << "/tmp/quorel.db" << std::endl;
    other_done.count_down();
  });
  first.join();
  second.join();
}

std::string read_all(int descriptor) {
  std::string text;
  std::array<char, 4096> chunk{};
  for (ssize_t count; (count = ::read(descriptor, chunk.data(), chunk.size())) > 0;) {
    text.append(chunk.data(), static_cast<std::size_t>(count));
  }
  return text;
}

TEST(WholeLineOutputTest, TwoThreadsLinesNeverMerge) {
  std::array<int, 2> pipe{-1, -1};
  ASSERT_EQ(::pipe2(pipe.data(), O_CLOEXEC), 0);
  {
    runtime::WholeLineBuffer buffer(pipe[1]);
    write_interleaved(buffer);
  }
  ::close(pipe[1]);
  EXPECT_EQ(read_all(pipe[0]),
            "DB: Opening /tmp/quorel.db\n"
            "Global shortcuts state initialized, waiting for frontend config\n");
  ::close(pipe[0]);
}

// The program logs from the main thread and another, then returns from main;
// the exit flushes the streams and runs a static destructor that logs. Under
// AddressSanitizer a read of the main thread's freed state fails the run.
TEST(WholeLineOutputTest, AProcessThatLoggedExitsCleanly) {
  resume::ProcessLimits limits;
  limits.address_space_limit = 0;  // a sanitized program cannot start under one
  Result<resume::ProcessOutcome> run = resume::run_bounded_process({QUOREL_WHOLE_LINE_EXIT_PROGRAM}, limits);
  ASSERT_TRUE(run) << run.error();
  EXPECT_TRUE(run->succeeded()) << static_cast<int>(run->end) << " " << run->exit_code << "\n" << run->standard_error;
  EXPECT_EQ(run->standard_output, "other thread: 1\nmain thread: 2\n");
  EXPECT_EQ(run->standard_error, "main thread: 3\nstatic destructor: done\n");
}

}  // namespace

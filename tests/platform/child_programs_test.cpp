// The programs the application starts end with it, however it ends: here it
// is killed outright (SIGKILL), which leaves it no chance to stop them
// itself. A stand-in application (spawning_application.cpp) starts a program
// each way the application does.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/program_spawn.h"
#include "support/eventually.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::eventually;

// A process by a descriptor of its own (so that its id, once freed, can never
// name another), killed when the test ends if it still runs.
class WatchedProcess {
 public:
  explicit WatchedProcess(pid_t pid) : descriptor_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
  ~WatchedProcess() {
    if (descriptor_ < 0) return;
    ::syscall(SYS_pidfd_send_signal, descriptor_, SIGKILL, nullptr, 0);
    ::close(descriptor_);
  }
  WatchedProcess(const WatchedProcess&) = delete;
  WatchedProcess& operator=(const WatchedProcess&) = delete;

  bool watched() const { return descriptor_ >= 0; }

  // Whether it ends within limit; a process that has ended but is not yet
  // reaped has ended.
  bool ends_within(std::chrono::milliseconds limit) const {
    pollfd ended{descriptor_, POLLIN, 0};
    return ::poll(&ended, 1, static_cast<int>(limit.count())) == 1;
  }

 private:
  int descriptor_;
};

// The stand-in application, killed and reaped when the test ends.
class StandInApplication {
 public:
  StandInApplication(const std::string& mode, const fs::path& base) {
    Result<pid_t> started = platform::spawn_program({QUOREL_SPAWNING_APPLICATION, mode, base.string()});
    if (started) pid_ = *started;
  }
  ~StandInApplication() { kill(); }
  StandInApplication(const StandInApplication&) = delete;
  StandInApplication& operator=(const StandInApplication&) = delete;

  bool running() const { return pid_ > 0; }

  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

pid_t pid_in(const fs::path& file) {
  std::ifstream in(file);
  pid_t pid = 0;
  in >> pid;
  return pid;
}

class ChildProgramsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ChildProgramsTest, AProgramEndsWhenTheApplicationIsKilled) {
  const testing_support::TempDir dir;
  const fs::path base = dir.path() / "program";
  StandInApplication application(GetParam(), base);
  ASSERT_TRUE(application.running());
  ASSERT_TRUE(eventually([&] { return fs::exists(base.string() + ".ready") && fs::exists(base.string() + ".pid"); },
                         testing_support::kPatience));
  const WatchedProcess program(pid_in(base.string() + ".pid"));
  ASSERT_TRUE(program.watched()) << "the program has already ended";

  // The program outlives the thread that asked for it while the application
  // runs.
  std::ofstream{base.string() + ".go"};
  EXPECT_TRUE(eventually([&] { return fs::exists(base.string() + ".alive"); }, testing_support::kPatience));

  application.kill();
  // The kernel kills it at once; the bound is only there so that a fault
  // fails the case instead of leaving the program.
  EXPECT_TRUE(program.ends_within(testing_support::kPatience));
}

INSTANTIATE_TEST_SUITE_P(Ways, ChildProgramsTest, ::testing::Values("bounded", "detached"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace

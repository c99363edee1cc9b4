#include "platform/program_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

namespace platform {
namespace {

// Reports why the child could not become the program: errno, on a pipe that
// the program's start closes.
[[noreturn]] void fail_in_child(int report_fd) {
  const int code = errno;
  [[maybe_unused]] const ssize_t written = ::write(report_fd, &code, sizeof code);
  ::_exit(127);
}

// Every descriptor from 3 up closes when the program starts: it gets standard
// input, output and error only, not the application's connections, sockets
// and files (the report pipe is among them, already close-on-exec). Marked
// rather than closed, so that the report pipe still works should exec fail.
void close_inherited_descriptors_at_exec() {
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  // Kernels before 5.11: every descriptor the limit allows, one by one; a
  // number that is not open fails harmlessly.
  rlimit open_files{};
  const bool bounded = ::getrlimit(RLIMIT_NOFILE, &open_files) == 0 && open_files.rlim_cur != RLIM_INFINITY;
  const int last = bounded && open_files.rlim_cur < (1u << 20) ? static_cast<int>(open_files.rlim_cur) : 1 << 20;
  for (int descriptor = 3; descriptor < last; ++descriptor) ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
}

// Between fork and exec, in a copy of a process that may have had other
// threads: only async-signal-safe calls, and nothing that allocates. glibc's
// execvp searches PATH in a buffer on the stack.
[[noreturn]] void become_program(char* const* argv, int null_fd, int report_fd, pid_t parent,
                                 const SpawnOptions& options) {
  // The signal holds across exec. Set after fork, it misses a parent that
  // already went: then the child has a new parent, and ends here.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail_in_child(report_fd);
  if (::getppid() != parent) ::_exit(127);
  if (options.own_process_group && ::setpgid(0, 0) != 0) fail_in_child(report_fd);
  if (::dup2(null_fd, STDIN_FILENO) < 0) fail_in_child(report_fd);
  if (options.stdout_fd >= 0 && ::dup2(options.stdout_fd, STDOUT_FILENO) < 0) fail_in_child(report_fd);
  if (options.stderr_fd >= 0 && ::dup2(options.stderr_fd, STDERR_FILENO) < 0) fail_in_child(report_fd);
  close_inherited_descriptors_at_exec();
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    ::sigaction(signal_number, &default_action, nullptr);  // fails, harmlessly, for SIGKILL and SIGSTOP
  }
  if (options.address_space_limit > 0) {
    const rlimit limit{options.address_space_limit, options.address_space_limit};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) fail_in_child(report_fd);
  }
  if (options.cpu_time_limit.soft.count() > 0) {
    const auto soft = static_cast<rlim_t>(options.cpu_time_limit.soft.count());
    const rlimit limit{soft, std::max(soft, static_cast<rlim_t>(options.cpu_time_limit.hard.count()))};
    if (::setrlimit(RLIMIT_CPU, &limit) != 0) fail_in_child(report_fd);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execvp(argv[0], argv);
  fail_in_child(report_fd);
}

// Blocks every signal in the calling thread while it lives, so that no handler
// of the application runs in the child before its signals are reset.
class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous_);
  }
  ~AllSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

std::string system_message(int code) { return std::generic_category().message(code); }

}  // namespace

Result<pid_t> spawn_program(const std::vector<std::string>& arguments, const SpawnOptions& options) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  std::array<int, 2> report{-1, -1};
  if (::pipe2(report.data(), O_CLOEXEC) != 0) return error(system_message(errno));
  const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null_fd < 0) {
    const int failure = errno;
    ::close(report[0]);
    ::close(report[1]);
    return error(system_message(failure));
  }
  const pid_t parent = ::getpid();
  pid_t pid = -1;
  int fork_failure = 0;
  {
    const AllSignalsBlocked blocked;
    pid = ::fork();
    if (pid == 0) become_program(argv.data(), null_fd, report[1], parent, options);
    fork_failure = errno;
  }
  ::close(null_fd);
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return error(system_message(fork_failure));
  }

  // The pipe ends without a word once the program has replaced the child.
  int code = 0;
  ssize_t count = 0;
  while ((count = ::read(report[0], &code, sizeof code)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (count != static_cast<ssize_t>(sizeof code)) return pid;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return error(system_message(code));
}

}  // namespace platform

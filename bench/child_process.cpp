/*
 * Runs other programs through fork and execve and hands back what they write to a pipe. run_child
 * takes a single line as the report, times its arrival from just before the fork, and then waits
 * for the child's whole process group to go; capture_output gathers standard output until it
 * closes and requires exit status 0. In both, the parent closes its own copy of the write end
 * after forking, since otherwise it would never see the end of the output.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kLogTail = 3000;

std::string system_error(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string log_tail(const std::filesystem::path& log) {
  std::ifstream in(log, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() > kLogTail) text = "..." + text.substr(text.size() - kLogTail);
  return text.empty() ? "(the child wrote nothing)" : text;
}

// argv and envp for execve, built before the fork so that the child only
// calls what is safe between fork and exec.
class ExecArguments {
 public:
  ExecArguments(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::map<std::string, std::string>& overrides, int report_fd) {
    arguments_.push_back(program.string());
    for (std::string argument : arguments) {
      const std::size_t placeholder = argument.find("{fd}");
      // Only the first placeholder in an argument is replaced: with descriptor 5,
      // "--report-fd={fd}" becomes "--report-fd=5".
      if (placeholder != std::string::npos) argument.replace(placeholder, 4, std::to_string(report_fd));
      arguments_.push_back(std::move(argument));
    }
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text(*entry);
      // An inherited variable that is overridden is left out, so the child finds only the new
      // value.
      if (!overrides.contains(std::string(text.substr(0, text.find('='))))) environment_.emplace_back(text);
    }
    for (const auto& [name, value] : overrides) environment_.push_back(name + "=" + value);
    // The pointers lead into the strings of arguments_ and environment_, so they are taken once
    // both vectors are complete; adding a string afterwards could leave them dangling.
    for (std::string& argument : arguments_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    for (std::string& variable : environment_) envp_.push_back(variable.data());
    envp_.push_back(nullptr);
  }

  char* const* argv() const { return argv_.data(); }
  char* const* envp() const { return envp_.data(); }

 private:
  std::vector<std::string> arguments_;
  std::vector<std::string> environment_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// Waits until no process of the group is left, reaping every child and orphan
// on the way; whatever is still running at the deadline is killed, and a group
// that cannot be signalled is given up on a little later. Returns the wait
// status of the group's leader, the child itself.
int wait_for_group(pid_t group, Clock::time_point deadline) {
  constexpr auto kAfterKill = std::chrono::seconds(5);
  int leader_status = -1;
  for (;;) {
    int status = 0;
    // Waiting for -1 also collects the orphans that adopt_orphans lets this process inherit. It
    // takes the status of unrelated children too, so nothing else in the process may be waiting
    // for one meanwhile.
    for (pid_t ended; (ended = waitpid(-1, &status, WNOHANG)) > 0;) {
      if (ended == group) leader_status = status;
    }
    // Signal 0 delivers nothing and only tests whether the group exists. Zombies still count as
    // members, which is why the reaping comes first.
    if (kill(-group, 0) != 0 && errno == ESRCH) return leader_status;
    const Clock::time_point now = Clock::now();
    if (now >= deadline + kAfterKill) return leader_status;
    if (now >= deadline) kill(-group, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string describe_end(int status) {
  if (status == -1) return "did not end";
  if (WIFEXITED(status)) {
    // 127 is the status the forked child gives itself when execve returns.
    return WEXITSTATUS(status) == 127 ? "could not be started"
                                      : "exited with status " + std::to_string(WEXITSTATUS(status));
  }
  return WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "ended";
}

// Reads from fd until a newline arrives, the writer closes it or the deadline
// passes; returns the line and its arrival time, if one came.
std::optional<std::pair<std::string, Clock::time_point>> read_line(int fd, Clock::time_point deadline) {
  std::string received;
  for (;;) {
    // Recomputed on each pass, so that interrupted calls and partial lines do not push the
    // deadline back.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return std::nullopt;
    char buffer[4096];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    // If the writer closes before a newline, whatever part of a line had arrived is dropped and
    // counts as no report.
    if (count <= 0) return std::nullopt;
    const Clock::time_point now = Clock::now();
    received.append(buffer, static_cast<std::size_t>(count));
    const std::size_t end = received.find('\n');
    if (end != std::string::npos) return std::pair(received.substr(0, end), now);
  }
}

}  // namespace

// Orphaned descendants are then reparented to this process, where wait_for_group can reap them.
void adopt_orphans() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

Result<ChildReport> run_child(const ChildCommand& command) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return error(system_error("cannot make the report pipe"));
  const int log = open(command.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log < 0) {
    close(report[0]);
    close(report[1]);
    return error(system_error("cannot open " + command.log.string()));
  }
  const ExecArguments exec(command.program, command.arguments, command.environment, report[1]);

  const Clock::time_point started = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    // A group of its own lets kill(-child) reach the processes the child starts as well.
    setpgid(0, 0);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    // The pipe was made with O_CLOEXEC; unless the flag is cleared here, the write end would close
    // at execve and the child could not report.
    fcntl(report[1], F_SETFD, 0);
    execve(command.program.c_str(), exec.argv(), exec.envp());
    _exit(127);
  }
  close(report[1]);
  close(log);
  if (child < 0) {
    close(report[0]);
    return error(system_error("cannot fork"));
  }
  setpgid(child, child);  // the child does the same; whichever runs first makes the group

  const auto line = read_line(report[0], started + command.timeout);
  close(report[0]);
  // Decided before the wait below, which takes time of its own and could make an early exit look
  // like a timeout.
  const bool timed_out = !line && Clock::now() >= started + command.timeout;
  // Without a report the group is killed at once. After one it gets a further full timeout to end
  // by itself: with 60 s and a report at 10 s, killing starts at about 70 s.
  if (!line) kill(-child, SIGKILL);
  const int status = wait_for_group(child, Clock::now() + command.timeout);
  if (!line) {
    const std::string end =
        timed_out ? "gave none within " + std::to_string(command.timeout.count()) + " s" : describe_end(status);
    return error("no report: the child " + end + "; its output:\n" + log_tail(command.log));
  }
  // Once a line has arrived, the child's exit status no longer affects the result.
  return ChildReport{line->first, std::chrono::duration_cast<std::chrono::nanoseconds>(line->second - started)};
}

Result<std::string> capture_output(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) return error(system_error("cannot make a pipe"));
  const ExecArguments exec(program, arguments, {}, -1);
  const pid_t child = fork();
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    execve(program.c_str(), exec.argv(), exec.envp());
    _exit(127);
  }
  close(output[1]);
  if (child < 0) {
    close(output[0]);
    return error(system_error("cannot fork"));
  }
  std::string text;
  char buffer[4096];
  // The output is drained before waitpid: a child that writes more than the pipe holds would
  // otherwise block and never exit.
  for (;;) {
    const ssize_t count = read(output[0], buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  close(output[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return error(program.string() + " failed");
  return text;
}

}  // namespace bench

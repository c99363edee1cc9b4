/*
 * Starts a program with its two output streams on pipes, collects both in one poll loop, then
 * reaps it and reports how it ended. The outcome's end field steers the run: it stays Exited until
 * a limit is hit, and the first other value ends the reading and is kept as the reason. Killing
 * comes before the final wait, and the same deadline covers reading and waiting, since a program
 * may close its outputs and keep running. Only a failure to start is returned as an error; later
 * endings are described in the outcome.
 */
#include "resume/bounded_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/program_spawn.h"
#include "text/charset.h"
#include "text/text.h"

namespace resume {
namespace {

using Clock = std::chrono::steady_clock;

// The longest a wait for output lasts before the stop token is looked at again.
constexpr std::chrono::milliseconds kStopCheckInterval{20};

std::string system_message(int code) { return std::generic_category().message(code); }

// Whole seconds are shown as such: 20000 ms gives "20 s", while 1500 ms stays "1500 ms".
std::string describe_limit(std::chrono::milliseconds limit) {
  if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + " s";
  return std::to_string(limit.count()) + " ms";
}

// Owns both descriptors of a pipe, with -1 marking an end that is closed or was never opened.
// Copying is forbidden because two owners would close the same number twice.
class Pipe {
 public:
  Pipe() {
    // Close-on-exec is set atomically with creation, so a program started meanwhile by another
    // thread cannot inherit a write end and hold back end of file.
    if (::pipe2(ends_.data(), O_CLOEXEC) != 0) ends_ = {-1, -1};
  }
  ~Pipe() {
    close_read();
    close_write();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  bool ok() const { return ends_[0] >= 0; }
  int read_end() const { return ends_[0]; }
  int write_end() const { return ends_[1]; }
  void close_read() { close_end(0); }
  void close_write() { close_end(1); }

 private:
  // Resetting to -1 makes a repeated close harmless; otherwise the destructor could close a
  // descriptor that has since been given the same number.
  void close_end(int which) {
    if (ends_[which] >= 0) ::close(ends_[which]);
    ends_[which] = -1;
  }
  std::array<int, 2> ends_{-1, -1};
};

// The child leads a process group of its own, so that whatever it starts is
// stopped with it.
Result<pid_t> spawn(const std::vector<std::string>& arguments, const Pipe& out, const Pipe& err,
                    const ProcessLimits& limits) {
  return platform::spawn_program(arguments, {.stdout_fd = out.write_end(),
                                             .stderr_fd = err.write_end(),
                                             .own_process_group = true,
                                             .address_space_limit = limits.address_space_limit,
                                             .cpu_time_limit = limits.cpu_time_limit});
}

// A negative pid addresses the whole group, and the second call reaches the child itself should
// the group not exist. Call it only before the child is reaped, as its pid may be reused
// afterwards.
void stop_group(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
}

// Waits for the child to end, killing it at the deadline or when stop fires;
// the status it ended with.
int reap(pid_t pid, Clock::time_point deadline, const std::stop_token& stop, ProcessOutcome& outcome) {
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return status;
    // The check on end leaves a run already stopped for time or output with its first reason and
    // does not kill it twice; the loop then just polls until it is gone.
    if ((Clock::now() >= deadline || stop.stop_requested()) && outcome.end == ProcessOutcome::End::Exited) {
      outcome.end = ProcessOutcome::End::TimedOut;
      stop_group(pid);
      // Blocking is fine once SIGKILL is sent; a wait interrupted by a signal is retried so that
      // no zombie remains.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

Result<ProcessOutcome> run_bounded_process(const std::vector<std::string>& arguments, const ProcessLimits& limits) {
  Pipe out;
  Pipe err;
  if (!out.ok() || !err.ok()) return error(system_message(errno));
  Result<pid_t> spawned = spawn(arguments, out, err, limits);
  if (!spawned) return error(spawned.error());
  const pid_t pid = *spawned;
  // The parent must drop its copies of the write ends, or the reads below would never see end of
  // file and each run would last until its deadline.
  out.close_write();
  err.close_write();

  const Clock::time_point deadline = Clock::now() + limits.time_limit;
  ProcessOutcome outcome;
  std::array<pollfd, 2> watched{pollfd{out.read_end(), POLLIN, 0}, pollfd{err.read_end(), POLLIN, 0}};
  std::array<std::string*, 2> sinks{&outcome.standard_output, &outcome.standard_error};
  std::array<char, 64 * 1024> chunk{};
  std::size_t total = 0;
  while ((watched[0].fd >= 0 || watched[1].fd >= 0) && outcome.end == ProcessOutcome::End::Exited) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || limits.stop.stop_requested()) {
      outcome.end = ProcessOutcome::End::TimedOut;
      break;
    }
    const auto wait = limits.stop.stop_possible() ? std::min(left, kStopCheckInterval) : left;
    // The cast above drops fractions of a millisecond, so one is added to wake past the deadline
    // rather than just before it. With a usable stop token a wait is at most 21 ms.
    const int ready = ::poll(watched.data(), watched.size(), static_cast<int>(wait.count()) + 1);
    if (ready < 0 && errno != EINTR) break;
    for (std::size_t i = 0; i < watched.size(); ++i) {
      // A hang-up without data also sets revents; the read then returns 0 and retires that stream.
      // poll ignores entries whose descriptor is negative.
      if (watched[i].fd < 0 || watched[i].revents == 0) continue;
      const ssize_t count = ::read(watched[i].fd, chunk.data(), chunk.size());
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        watched[i].fd = -1;  // the Pipe closes it
        continue;
      }
      total += static_cast<std::size_t>(count);
      // Checked before appending, so the chunk that crosses the limit is dropped whole: with a
      // limit of 100000, reads of 65536 and 65536 keep only the first. Reaching the limit exactly
      // is allowed.
      if (total > limits.output_limit) {
        outcome.end = ProcessOutcome::End::TooMuchOutput;
        break;
      }
      sinks[i]->append(chunk.data(), static_cast<std::size_t>(count));
    }
  }
  if (outcome.end != ProcessOutcome::End::Exited) stop_group(pid);

  const int status = reap(pid, deadline, limits.stop, outcome);
  // Looked at only if no limit was hit, since the status of a child killed here would otherwise be
  // reported as Signalled.
  if (outcome.end == ProcessOutcome::End::Exited) {
    if (WIFEXITED(status)) {
      outcome.exit_code = WEXITSTATUS(status);
    } else {
      outcome.end = ProcessOutcome::End::Signalled;
    }
  }
  return outcome;
}

std::string describe_process_failure(const std::string& program, const ProcessOutcome& run,
                                     const ProcessLimits& limits) {
  switch (run.end) {
    case ProcessOutcome::End::TimedOut:
      return program + " did not finish within " + describe_limit(limits.time_limit) + " and was stopped";
    case ProcessOutcome::End::TooMuchOutput:
      return program + " wrote more than " + std::to_string(limits.output_limit) + " bytes and was stopped";
    case ProcessOutcome::End::Signalled:
    case ProcessOutcome::End::Exited:
      // A failed program that wrote nothing to standard error also gives an empty text, so
      // emptiness alone does not show success.
      if (!run.succeeded()) return std::string(text::trim(text::decode_to_utf8(run.standard_error, "utf-8")));
      return "";
  }
  return "";
}

}  // namespace resume

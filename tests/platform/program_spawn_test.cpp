// What a started program inherits: standard input, output and error only,
// whatever the application holds open without close-on-exec at the time (a
// connection to a service, a file).
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

#include "platform/program_spawn.h"

namespace {

// A descriptor closed when the test ends.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// A TCP connection on the loopback, both ends open, as an open connection to
// a service is; neither end is close-on-exec.
struct LoopbackConnection {
  Descriptor listener, client, server;
  LoopbackConnection() {
    listener.fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener.fd, 1) != 0 ||
        ::getsockname(listener.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    client.fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (::connect(client.fd, reinterpret_cast<sockaddr*>(&address), length) != 0) return;
    server.fd = ::accept(listener.fd, nullptr, nullptr);
  }
};

// What the program writes to standard output, once it has ended.
std::string output_of(const std::vector<std::string>& arguments) {
  std::array<int, 2> pipe{-1, -1};
  if (::pipe2(pipe.data(), O_CLOEXEC) != 0) return "no pipe";
  Result<pid_t> started = platform::spawn_program(arguments, {.stdout_fd = pipe[1]});
  ::close(pipe[1]);
  std::string output;
  std::array<char, 256> chunk{};
  for (ssize_t count; (count = ::read(pipe[0], chunk.data(), chunk.size())) > 0;) {
    output.append(chunk.data(), static_cast<std::size_t>(count));
  }
  ::close(pipe[0]);
  if (!started) return started.error();
  int status = 0;
  ::waitpid(*started, &status, 0);
  return output;
}

TEST(ProgramSpawnTest, AProgramGetsItsStandardStreamsAndNothingElse) {
  const LoopbackConnection connection;
  ASSERT_GE(connection.server.fd, 0);
  const Descriptor file{::open("/proc/self/status", O_RDONLY)};
  ASSERT_GE(file.fd, 0);

  // The shell lists its own descriptors: what the program started with.
  EXPECT_EQ(output_of({"/bin/sh", "-c", "ls /proc/$$/fd"}), "0\n1\n2\n");
}

}  // namespace

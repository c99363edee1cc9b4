// PrivateSoundServer: a PulseAudio server of one test's own, reachable only
// through a socket in a temporary folder, with a null sink whose monitor is
// its default source. Unlike the suite's shared server it may be killed
// mid-test, as a crashing or restarted server would go. Everything the server
// keeps lives in the folder; the test points PULSE_SERVER at address().
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace testing_support {

class PrivateSoundServer {
 public:
  PrivateSoundServer() {
    const std::filesystem::path& home = folder_.path();
    socket_ = (home / "native").string();
    std::filesystem::create_directories(home / "runtime");
    std::filesystem::create_directories(home / "state");
    std::filesystem::create_directories(home / "config");

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
      const std::string name = std::string(*entry).substr(0, std::string(*entry).find('='));
      if (name != "HOME" && name != "PULSE_SERVER" && name.rfind("PULSE_", 0) != 0 && name.rfind("XDG_", 0) != 0) {
        environment.emplace_back(*entry);
      }
    }
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"HOME", home.string()},
                                      {"PULSE_RUNTIME_PATH", (home / "runtime").string()},
                                      {"XDG_RUNTIME_DIR", (home / "runtime").string()},
                                      {"PULSE_STATE_PATH", (home / "state").string()},
                                      {"XDG_CONFIG_HOME", (home / "config").string()}}) {
      environment.push_back(name + "=" + value);
    }
    const std::vector<std::string> arguments = {
        "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm",
        "--load=module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1"};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (home / "server.log").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int failed = posix_spawnp(&pid_, "pulseaudio", &actions, nullptr, pointers(arguments).data(),
                                    pointers(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
      pid_ = -1;
      failure_ = std::string("pulseaudio could not be started: ") + std::strerror(failed);
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pactl("info") != 0) {
      if (std::chrono::steady_clock::now() > deadline || waitpid(pid_, nullptr, WNOHANG) != 0) {
        failure_ = "the private sound server did not start";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (pactl("load-module module-null-sink sink_name=quorel_private") != 0 ||
        pactl("set-default-source quorel_private.monitor") != 0) {
      failure_ = "the private sound server refused its null sink";
    }
  }

  ~PrivateSoundServer() { kill(); }

  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  // Empty once the server runs with its sink; otherwise why it does not.
  const std::string& failure() const { return failure_; }

  std::string address() const { return "unix:" + socket_; }

  // pactl's exit status for arguments, run against this server, its output discarded.
  int pactl(const std::string& arguments) const {
    return std::system(("PULSE_SERVER=" + address() + " pactl " + arguments + " >/dev/null 2>&1").c_str());
  }

  // pactl's output for arguments.
  std::string pactl_output(const std::string& arguments) const {
    std::string text;
    if (FILE* pipe = popen(("PULSE_SERVER=" + address() + " pactl " + arguments + " 2>/dev/null").c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
      pclose(pipe);
    }
    return text;
  }

  // Ends the server at once, as a crash would, and waits until it has gone.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  static std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (const std::string& text : texts) out.push_back(const_cast<char*>(text.c_str()));
    out.push_back(nullptr);
    return out;
  }

  TempDir folder_;
  std::string socket_;
  pid_t pid_ = -1;
  std::string failure_;
};

}  // namespace testing_support

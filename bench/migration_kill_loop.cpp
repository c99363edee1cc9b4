// Kills the first start of a large generated file late in its migration and
// starts again, over and over: every restart after such a kill must succeed.
//
// A start is a child process running the application's own database start-up
// (app::open_database) on a fresh copy of the file, exiting 101 with
// "Failed to initialize database: {}" as the application does. The first
// start is killed (SIGKILL) at a random moment between --from and --to of the
// time a whole first start takes. The restart runs to its end; it starts once
// the killed start has ended or, with --restart-at-once, right after the kill
// was sent, as a script that does not wait would start it; with --linger=S
// the kill takes effect S seconds after the restart began. Every child's
// output is kept in the work folder. Optional spinning threads (--busy) keep
// the cores loaded; pin the whole run with taskset to keep the load in place.
//
//   taskset -c 2,3 build/bench/bench_migration_kills --candidates=150000 --kills=40 --busy=2
//
// Prints one line per kill and a closing count of failed restarts.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/open_database.h"
#include "db/schema.h"
#include "generated_file.h"
#include "support/fake_app.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct KillLoopOptions {
  std::int64_t candidates = 150'000;
  int kills = 40;
  double from = 0.8;  // share of a whole first start
  double to = 1.0;
  int busy_threads = 0;
  fs::path work = fs::temp_directory_path() / "quorel-migration-kills";
  unsigned seed = 1;
  // Restart right after sending the kill, as a script that does not wait
  // would, rather than once the killed start has ended.
  bool restart_at_once = false;
  // When above 0: the first start is stopped at the kill's moment and killed
  // this many seconds after the restart began, as a kill that lands inside a
  // write to a busy disk takes effect only once the write completes.
  double linger_seconds = 0;
};

// The child's side: one start on the data directory given.
int start_once(const fs::path& data) {
  testing_support::FakeApp app;
  app.set_data_directory(data);
  Result<db::Connection> connection = app::open_database(app);
  if (!connection) {
    std::cerr << "Failed to initialize database: " << connection.error() << std::endl;
    return 101;
  }
  return 0;
}

fs::path self_path() { return fs::read_symlink("/proc/self/exe"); }

// Starts this program as a start on data, its output going to log.
pid_t spawn_start(const fs::path& data, const fs::path& log) {
  const std::string program = self_path().string();
  const std::string data_text = data.string();
  const std::string log_text = log.string();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int fd = open(log_text.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
  execl(program.c_str(), program.c_str(), "--start", data_text.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

// The exit code, or 128 + the signal that ended the child.
int wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::string tail_of(const fs::path& log) {
  std::ifstream in(log);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty()) last = line;
  }
  return last;
}

void make_template(const fs::path& path, std::int64_t candidates) {
  if (fs::exists(path)) return;
  const fs::path partial = path.string() + ".partial";
  fs::remove(partial);
  {
    auto connection = db::Connection::open(partial);
    if (!connection) {
      std::cerr << "cannot create " << partial << ": " << connection.error() << std::endl;
      std::exit(1);
    }
    const bench::FileShape shape{.roles = 200, .candidates = candidates};
    if (auto written = connection->execute_batch(std::string(db::kCreateTables) + bench::generated_rows_sql(shape));
        !written) {
      std::cerr << "generating the file failed: " << written.error() << std::endl;
      std::exit(1);
    }
  }
  fs::rename(partial, path);
}

fs::path fresh_data(const KillLoopOptions& options, const fs::path& file) {
  const fs::path data = options.work / "data";
  fs::remove_all(data);
  fs::create_directories(data);
  fs::copy_file(file, data / "quorel.db");
  return data;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

bool read_option(const std::string& argument, const char* name, std::string& value) {
  const std::string prefix = std::string("--") + name + "=";
  if (!argument.starts_with(prefix)) return false;
  value = argument.substr(prefix.size());
  return true;
}

KillLoopOptions parse_options(int argc, char** argv) {
  KillLoopOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    std::string value;
    if (read_option(argument, "candidates", value)) {
      options.candidates = std::stoll(value);
    } else if (read_option(argument, "kills", value)) {
      options.kills = std::stoi(value);
    } else if (read_option(argument, "from", value)) {
      options.from = std::stod(value);
    } else if (read_option(argument, "to", value)) {
      options.to = std::stod(value);
    } else if (read_option(argument, "busy", value)) {
      options.busy_threads = std::stoi(value);
    } else if (read_option(argument, "work", value)) {
      options.work = value;
    } else if (read_option(argument, "linger", value)) {
      options.linger_seconds = std::stod(value);
      options.restart_at_once = true;
    } else if (argument == "--restart-at-once") {
      options.restart_at_once = true;
    } else if (read_option(argument, "seed", value)) {
      options.seed = static_cast<unsigned>(std::stoul(value));
    } else {
      std::cerr << "unknown argument " << argument << std::endl;
      std::exit(2);
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--start") return start_once(argv[2]);
  const KillLoopOptions options = parse_options(argc, argv);
  fs::create_directories(options.work);
  const fs::path file = options.work / ("template-" + std::to_string(options.candidates) + ".db");
  std::cout << "generating " << file << " ..." << std::endl;
  make_template(file, options.candidates);

  std::atomic<bool> spinning = true;
  std::vector<std::thread> busy;
  for (int i = 0; i < options.busy_threads; ++i) {
    busy.emplace_back([&spinning] {
      std::uint64_t x = 1;
      while (spinning.load(std::memory_order_relaxed)) x = x * 6364136223846793005ULL + 1;
      if (x == 42) std::cout << "";
    });
  }

  const auto whole_start = [&] {
    const fs::path data = fresh_data(options, file);
    const Clock::time_point started = Clock::now();
    const int code = wait_for(spawn_start(data, options.work / "whole-start.log"));
    const double seconds = seconds_since(started);
    if (code != 0) {
      std::cerr << "an unkilled first start failed (" << code << "): " << tail_of(options.work / "whole-start.log")
                << std::endl;
      std::exit(1);
    }
    return seconds;
  };
  const double whole = std::min(whole_start(), whole_start());
  std::cout << "a whole first start takes " << whole << " s; kills between " << options.from * whole << " and "
            << options.to * whole << " s" << std::endl;

  std::mt19937 random(options.seed);
  std::uniform_real_distribution<double> moment(options.from * whole, options.to * whole);
  int kills = 0, finished_first = 0, failed = 0;
  for (int round = 1; kills < options.kills; ++round) {
    const fs::path data = fresh_data(options, file);
    const double kill_at = moment(random);
    const fs::path first_log = options.work / ("kill-" + std::to_string(round) + "-first.log");
    const pid_t first = spawn_start(data, first_log);
    std::this_thread::sleep_for(std::chrono::duration<double>(kill_at));
    kill(first, options.linger_seconds > 0 ? SIGSTOP : SIGKILL);
    const fs::path restart_log = options.work / ("kill-" + std::to_string(round) + "-restart.log");
    Clock::time_point restarted = Clock::now();
    const pid_t restart = options.restart_at_once ? spawn_start(data, restart_log) : 0;
    if (options.linger_seconds > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(options.linger_seconds));
      kill(first, SIGKILL);
    }
    const int first_code = wait_for(first);
    const double dying_seconds = seconds_since(restarted);
    if (first_code != 128 + SIGKILL) {
      ++finished_first;
      std::cout << "round " << round << ": the first start ended (" << first_code << ") before the kill at "
                << kill_at << " s" << std::endl;
      if (restart != 0) wait_for(restart);
      continue;
    }
    ++kills;
    if (restart == 0) restarted = Clock::now();
    const int code = wait_for(restart != 0 ? restart : spawn_start(data, restart_log));
    const double restart_seconds = seconds_since(restarted);
    std::ostringstream line;
    line << "kill " << kills << " (round " << round << ") at " << kill_at << " s (" << 100 * kill_at / whole
         << " %), gone " << dying_seconds << " s later: restart " << code << " in " << restart_seconds << " s";
    if (code != 0) {
      ++failed;
      line << ": " << tail_of(restart_log);
    }
    std::cout << line.str() << std::endl;
  }
  spinning = false;
  for (std::thread& thread : busy) thread.join();
  std::cout << failed << " of " << kills << " restarts after a kill failed (" << finished_first
            << " first starts ended before their kill)" << std::endl;
  return failed == 0 ? 0 : 1;
}

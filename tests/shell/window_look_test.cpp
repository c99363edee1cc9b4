#include "shell/window_look.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace shell {
void PrintTo(Look look, std::ostream* out) { *out << (look == Look::dark ? "dark" : "light"); }
}  // namespace shell

namespace {

namespace fs = std::filesystem;
using shell::Look;
using testing_support::TempDir;

// A named pipe that offers "dark" to whoever opens it for reading: a reader
// that waits for a writer gets one and reads the word, so that reading the
// pipe shows as the dark look instead of as a hang. Its end cannot hang
// either: a writer still waiting for a reader is given one.
class PipeOfferingDark {
 public:
  explicit PipeOfferingDark(fs::path path) : path_(std::move(path)) {
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    writer_ = std::thread([this] { offer(); });
  }
  ~PipeOfferingDark() {
    const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer_.join();
    if (reader >= 0) ::close(reader);
  }
  PipeOfferingDark(const PipeOfferingDark&) = delete;
  PipeOfferingDark& operator=(const PipeOfferingDark&) = delete;

 private:
  void offer() const {
    // A reader that left before the word was written fails the write instead
    // of ending the test process.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    const int writer = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (writer < 0) return;
    [[maybe_unused]] const ssize_t written = ::write(writer, "dark", 4);
    ::close(writer);
  }

  fs::path path_;
  std::thread writer_;
};

std::string content_of(const fs::path& file) {
  std::ostringstream text;
  text << std::ifstream(file, std::ios::binary).rdbuf();
  return text.str();
}

TEST(WindowLookTest, OnlyTheExactWordOfALookIsRememberedAsIt) {
  const struct {
    const char* content;
    Look expected;
  } cases[] = {
      {"dark", Look::dark},  {"light", Look::light}, {"", Look::light},     {"dark\n", Look::light},
      {"Dark", Look::light}, {" dark", Look::light}, {"auto", Look::light}, {"darkdarkdarkdarkdark", Look::light},
  };
  for (const auto& c : cases) {
    TempDir data;
    data.write("window-look", c.content);
    EXPECT_EQ(shell::remembered_look(data.path()), c.expected) << '"' << c.content << '"';
  }
}

TEST(WindowLookTest, NothingReadableAtTheNameReadsAsLight) {
  TempDir data;
  EXPECT_EQ(shell::remembered_look(data.path()), Look::light);
  EXPECT_EQ(shell::remembered_look(data.path() / "missing-folder"), Look::light);
  std::filesystem::create_directory(data.path() / "window-look");
  EXPECT_EQ(shell::remembered_look(data.path()), Look::light);
}

// Whatever holds the word, only a regular file at the name itself is read.
TEST(WindowLookTest, OnlyARegularFileAtTheNameIsRead) {
  const struct {
    bool pipe;      // else a regular file
    bool via_link;  // the name is a link to it, else it is at the name
    Look expected;
  } cases[] = {
      {false, false, Look::dark},
      {false, true, Look::light},
      {true, false, Look::light},
      {true, true, Look::light},
  };
  for (const auto& c : cases) {
    TempDir data;
    const fs::path target = data.path() / (c.via_link ? "target" : "window-look");
    std::optional<PipeOfferingDark> pipe;
    if (c.pipe) {
      pipe.emplace(target);
    } else {
      data.write(target.filename().string(), "dark");
    }
    if (c.via_link) fs::create_symlink(target.filename(), data.path() / "window-look");
    EXPECT_EQ(shell::remembered_look(data.path()), c.expected)
        << (c.via_link ? "a link to " : "") << (c.pipe ? "a pipe" : "a file");
  }
}

// A look remembered over a link or a pipe planted at the name replaces it:
// the link's target keeps its content, and a pipe is not written to.
TEST(WindowLookTest, RememberingReplacesWhatIsPlantedAtTheName) {
  for (const bool pipe : {false, true}) {
    TempDir data;
    const fs::path name = data.path() / "window-look";
    const fs::path target = data.write("target", "kept");
    int reader = -1;  // held open, so that a write into the pipe would not wait
    if (pipe) {
      ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
      reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(reader, 0);
    } else {
      fs::create_symlink(target.filename(), name);
    }
    EXPECT_TRUE(shell::remember_look(data.path(), Look::dark));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << (pipe ? "a pipe" : "a link");
    EXPECT_EQ(shell::remembered_look(data.path()), Look::dark);
    EXPECT_EQ(content_of(target), "kept");
    if (pipe) {
      char byte = 0;
      EXPECT_EQ(::read(reader, &byte, 1), 0) << "the pipe was written to";
      ::close(reader);
    }
  }
}

TEST(WindowLookTest, TheLastLookRememberedIsTheOneRead) {
  TempDir data;
  for (const Look look : {Look::dark, Look::light, Look::dark}) {
    ASSERT_TRUE(shell::remember_look(data.path(), look));
    EXPECT_EQ(shell::remembered_look(data.path()), look);
  }
  EXPECT_FALSE(shell::remember_look(data.path() / "missing-folder", Look::dark));
}

}  // namespace

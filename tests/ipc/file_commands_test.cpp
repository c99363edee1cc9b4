// The commands that read or write a user's file run beside the windows: while
// one of them is inside its file step, dispatch() has already returned, and
// every other command, the database's included, answers from either window.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "candidates/candidate_fixture.h"
#include "support/eventually.h"

// Named, as the unity build puts several test files in one unit.
namespace file_commands_test {

namespace fs = std::filesystem;
using testing_support::error_text;
using testing_support::kPatience;
using testing_support::scalar;

// How long the gate holds a thread at most: past every wait of the test
// while it holds one, so that only a fault sees a held command go on early.
constexpr std::chrono::seconds kHeldAtMost = 2 * kPatience;

// Holds every thread that passes it until it is opened. A thread held longer
// than kHeldAtMost goes on, so a command that runs on the dispatching thread
// fails the test instead of hanging it.
class Gate {
 public:
  void pass() {
    std::unique_lock lock(mutex_);
    ++held_;
    changed_.notify_all();
    changed_.wait_for(lock, kHeldAtMost, [&] { return open_; });
  }
  bool wait_until_held(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return held_ >= count; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int held_ = 0;
  bool open_ = false;
};

std::string content(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<fs::path> files_in(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename());
  return files;
}

class FileCommandsTest : public testing_support::CandidateFixture {
 protected:
  void SetUp() override {
    CandidateFixture::SetUp();
    insert_candidate();
    stored = dir.write("data/uploads/resumes/1_cv.txt", "plain text\n");
    sql("UPDATE candidates SET resume_file_path = '" + stored.string() + "' WHERE id = 1");
    fs::create_directories(downloads());
    app.set_downloads_directory(downloads());
    // Every one of these commands finds its folder through the data
    // directory after its database step and before its file step.
    app.before_data_directory([gate = gate] { gate->pass(); });
  }
  void TearDown() override { gate->open(); }

  fs::path downloads() const { return dir.path() / "Downloads"; }
  fs::path resumes() const { return stored.parent_path(); }

  // The reply of command to the page, sent from the test's thread as the
  // shell sends it from the main thread.
  std::future<ipc::Reply> send(const std::string& command, const std::string& args) {
    return testing_support::send_for_reply(dispatcher, command, args);
  }

  static std::string reply_text(std::future<ipc::Reply>& reply) {
    if (reply.wait_for(kPatience) != std::future_status::ready) return "<no reply>";
    return error_text(reply.get());
  }

  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  fs::path stored;
};

struct HeldCase {
  const char* command;
  const char* args;
  // The reply, from the resumes folder and the Downloads folder.
  std::string (*expected)(const fs::path& resumes, const fs::path& downloads);
};

std::string ok_path(const fs::path& path) { return "<ok: " + ipc::Json(path.string()).dump() + ">"; }

class HeldInItsFileStep : public FileCommandsTest, public testing::WithParamInterface<HeldCase> {};

TEST_P(HeldInItsFileStep, OtherCommandsFromBothWindowsAnswerMeanwhile) {
  const HeldCase& c = GetParam();
  std::future<ipc::Reply> held = send(c.command, c.args);
  ASSERT_TRUE(gate->wait_until_held(1));
  EXPECT_EQ(held.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "dispatch() waited for the file step";

  for (const char* window : {"main", "overlay"}) {
    SCOPED_TRACE(window);
    EXPECT_EQ(
        error_text(testing_support::invoke_raw(dispatcher, "get_app_version", ipc::ArgumentText{"{}"}, window).reply),
        "<ok: \"0.1.0\">");
    // The database is free: the command holds its lock only for its own steps.
    const ipc::Reply candidate =
        testing_support::invoke_raw(dispatcher, "get_candidate", ipc::ArgumentText{R"({"id":1})"}, window).reply;
    EXPECT_TRUE(candidate.ok) << error_text(candidate);
  }
  EXPECT_EQ(held.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  gate->open();
  EXPECT_EQ(reply_text(held), c.expected(resumes(), downloads()));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HeldInItsFileStep,
    testing::Values(
        HeldCase{"parse_resume_file", R"({"candidateId":"1"})",
                 [](const fs::path&, const fs::path&) -> std::string { return R"(<ok: "plain text\n">)"; }},
        HeldCase{"upload_resume_file", R"({"candidateId":"1","fileName":"new cv.txt","fileBytes":[104,105]})",
                 [](const fs::path& resumes, const fs::path&) { return ok_path(resumes / "1_new_cv.txt"); }},
        HeldCase{"download_candidate_resume", R"({"candidateId":1})",
                 [](const fs::path&, const fs::path& downloads) { return ok_path(downloads / "Dana-1_cv.txt"); }}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.command); });

// Two copies to the same name at once: each is written whole beside the name
// and renamed over it, so both succeed and nothing half-written is left.
TEST_F(FileCommandsTest, TwoDownloadsOfOneResumeAtOnceLeaveOneWholeCopy) {
  std::future<ipc::Reply> first = send("download_candidate_resume", R"({"candidateId":1})");
  std::future<ipc::Reply> second = send("download_candidate_resume", R"({"candidateId":1})");
  ASSERT_TRUE(gate->wait_until_held(2));
  gate->open();
  const fs::path copy = downloads() / "Dana-1_cv.txt";
  const std::string expected = ok_path(copy);
  EXPECT_EQ(reply_text(first), expected);
  EXPECT_EQ(reply_text(second), expected);
  EXPECT_EQ(files_in(downloads()), std::vector<fs::path>{copy.filename()});
  EXPECT_EQ(content(copy), "plain text\n");
}

// Each export writes its copy under one name of this process and sweeps the
// process's leftovers first, so two exports must never overlap.
TEST_F(FileCommandsTest, TwoExportsAtOnceBothSucceedAndLeaveOneExport) {
  std::future<ipc::Reply> first = send("bulk_export_all_data", "{}");
  std::future<ipc::Reply> second = send("bulk_export_all_data", "{}");
  const fs::path exported = downloads() / "quorel-all-data.sqlite3";
  const std::string expected = ok_path(exported);
  EXPECT_EQ(reply_text(first), expected);
  EXPECT_EQ(reply_text(second), expected);
  EXPECT_EQ(files_in(downloads()), std::vector<fs::path>{exported.filename()});
  EXPECT_EQ(scalar(connection(), "SELECT COUNT(*) FROM audit_logs WHERE action = 'bulk_export'"), "2");
}

}  // namespace file_commands_test

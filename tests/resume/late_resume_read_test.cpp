// A resume read runs beside other commands: one that ends after a new upload,
// or after the user typed the text, must not write its older text over the
// row. The read is held at its converter, a stub that opens the file it is
// given at once (as a reader does) and prints it only when the test lets it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "candidates/candidate_fixture.h"
#include "resume/resume_parse.h"
#include "support/eventually.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::eventually;

// A read of candidate 1 on a thread of its own, held until released. However
// the test ends, the read is let go and its thread joined.
class HeldRead {
 public:
  HeldRead(host::AppHandle& app, db::DbState& db, const std::string& converter, fs::path started, fs::path released)
      : started_(std::move(started)), released_(std::move(released)) {
    thread_ = std::thread([&app, &db, converter, this] {
      reply_ = resume::parse_resume_file_with(app, db, "1", resume::PdfConverters{{converter}, {}});
    });
  }
  ~HeldRead() { reply(); }
  HeldRead(const HeldRead&) = delete;
  HeldRead& operator=(const HeldRead&) = delete;

  bool has_started() const { return eventually([&] { return fs::exists(started_); }, testing_support::kPatience); }

  // Lets the read go and waits for its end: its text, or "error: " and why.
  std::string reply() {
    std::ofstream{released_};
    if (thread_.joinable()) thread_.join();
    if (!reply_) return "no reply";
    return *reply_ ? **reply_ : "error: " + reply_->error();
  }

 private:
  fs::path started_, released_;
  std::optional<Result<std::string>> reply_;
  std::thread thread_;
};

class LateResumeReadTest : public testing_support::CandidateFixture {
 protected:
  void SetUp() override {
    CandidateFixture::SetUp();
    insert_candidate("resume_text", "'earlier text'");
    const fs::path converter = dir.write("held-converter",
                                         "#!/bin/sh\n"
                                         "exec 3< \"$2\"\n"
                                         "touch '" + started().string() + "'\n"
                                         "while [ ! -e '" + released().string() + "' ]; do sleep 0.01; done\n"
                                         "cat <&3\n");
    fs::permissions(converter, fs::perms::owner_all);
    held_converter = converter.string();
    const fs::path at_once = dir.write("converter", "#!/bin/sh\ncat \"$2\"\n");
    fs::permissions(at_once, fs::perms::owner_all);
    converter_at_once = at_once.string();
  }

  fs::path started() const { return dir.path() / "read.started"; }
  fs::path released() const { return dir.path() / "read.released"; }

  // Uploads text as a file of that name through the page's command. The
  // application's own reader finds no PDF in it, so the converter reads it.
  void upload(const std::string& name, const std::string& text) {
    ipc::Json bytes = ipc::Json::array();
    for (const unsigned char c : text) bytes.push_back(c);
    ok("upload_resume_file",
       ipc::Json{{"candidateId", "1"}, {"fileName", name}, {"fileBytes", bytes}}.dump());
  }

  std::string read_at_once() {
    Result<std::string> text = resume::parse_resume_file_with(app, *state, "1", {{converter_at_once}, {}});
    return text ? *text : "error: " + text.error();
  }

  std::unique_ptr<HeldRead> hold_read() {
    auto read = std::make_unique<HeldRead>(app, *state, held_converter, started(), released());
    EXPECT_TRUE(read->has_started()) << "the held read never reached its converter";
    return read;
  }

  std::string held_converter;
  std::string converter_at_once;
};

// The new file lands under the old one's name (the same path, another file)
// or under another; the read of it ends before or after the held one.
TEST_F(LateResumeReadTest, AReadOfAFileNoLongerStoredStoresNothing) {
  struct Case {
    const char* new_name;
    bool new_read_first;
  };
  const Case cases[] = {{"cv.pdf", true}, {"cv.pdf", false}, {"cv-2.pdf", true}, {"cv-2.pdf", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.new_name) + (c.new_read_first ? ", new read first" : ", held read first"));
    sql("UPDATE candidates SET resume_text = 'earlier text'");
    fs::remove(started());
    fs::remove(released());
    upload("cv.pdf", "first resume");
    const std::unique_ptr<HeldRead> held = hold_read();

    upload(c.new_name, "second resume");
    if (c.new_read_first) {
      EXPECT_EQ(read_at_once(), "second resume");
    }
    EXPECT_EQ(held->reply(), "first resume");  // the reply is what it read
    EXPECT_EQ(column("resume_text"), c.new_read_first ? "second resume" : "earlier text");
    if (!c.new_read_first) {
      EXPECT_EQ(read_at_once(), "second resume");
    }
    EXPECT_EQ(column("resume_text"), "second resume");
  }
}

TEST_F(LateResumeReadTest, AReadNeverReplacesTypedText) {
  upload("cv.pdf", "file text");
  const std::unique_ptr<HeldRead> held = hold_read();
  ok("update_candidate_resume", R"({"candidateId":1,"resumeText":"typed text"})");
  EXPECT_EQ(held->reply(), "file text");
  EXPECT_EQ(column("resume_text"), "typed text");
}

}  // namespace

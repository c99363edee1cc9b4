// The outside converters run as stub scripts that misbehave the ways a real
// converter on a hostile PDF can: hang, flood, fail loudly or print nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "resume/pdf_fixture.h"
#include "resume/pdf_text.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class PdfConvertersTest : public ::testing::Test {
 protected:
  // An executable shell script under the test folder.
  std::string stub(const std::string& name, const std::string& body) {
    const fs::path file = dir.write(name, "#!/bin/sh\n" + body + "\n");
    fs::permissions(file, fs::perms::owner_all);
    return file.string();
  }

  // The text, or "error: " and the last error. The usual time limit is one
  // that only a program that never ends meets.
  std::string convert(const std::vector<std::string>& programs, std::chrono::milliseconds time_limit = 60s) {
    resume::PdfConverters converters{programs, {}};
    converters.limits.time_limit = time_limit;
    Result<std::string> text = resume::pdf_text_from_converters(pdf.string(), converters);
    return text ? *text : "error: " + text.error();
  }

  // Whether the process whose id the file holds still runs. A killed
  // grandchild stays a zombie until its new parent reaps it, and SIGKILL
  // takes a moment to land, so a dying process gets a while to go: a
  // minute, far less than the ten the test's sleeps last.
  bool process_exists(const std::string& pid_file) {
    std::ifstream in(dir.path() / pid_file);
    pid_t pid = 0;
    in >> pid;
    if (pid <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string id, name, state;
      if (!(stat >> id >> name >> state) || state == "Z") return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  testing_support::TempDir dir;
  fs::path pdf = dir.write("cv with space.pdf", "%PDF-1.4");
};

TEST_F(PdfConvertersTest, TheFirstProgramWithTextWinsAndGetsTheThreeArguments) {
  const std::string good = stub("good", R"(printf '%s|' "$@")");
  const std::string silent = stub("silent", "exit 0");
  const std::string blank = stub("blank", R"(printf ' \n\f')");
  const std::string failing = stub("failing", "echo '  cannot read  ' >&2; echo partial; exit 1");
  const std::string missing = (dir.path() / "missing").string();

  const std::string arguments = "-layout|" + pdf.string() + "|-|";
  EXPECT_EQ(convert({good}), arguments);
  EXPECT_EQ(convert({silent, blank, failing, missing, good}), arguments);
  EXPECT_EQ(convert({good, failing}), arguments);

  // With nothing that gives text, the last program's reason is what remains.
  EXPECT_EQ(convert({silent}), "error: PDF contained no extractable text");
  EXPECT_EQ(convert({blank, failing}), "error: cannot read");
  EXPECT_EQ(convert({failing, missing}), "error: No such file or directory");
  EXPECT_EQ(convert({}), "error: ");
}

// A child that fills its standard error before writing anything else would
// wait for ever on a reader that drains standard output first.
TEST_F(PdfConvertersTest, AFullStandardErrorIsDrainedAlongsideTheOutput) {
  const std::string loud = stub("loud", "head -c 300000 /dev/zero | tr '\\0' e >&2; echo ' broken' >&2; exit 1");
  const std::string chatty = stub("chatty", "head -c 300000 /dev/zero | tr '\\0' w >&2; echo text");
  const std::string good = stub("good", "echo fine");

  const std::string failed = convert({loud});
  EXPECT_EQ(failed.size(), std::string("error: ").size() + 300000 + std::string(" broken").size());
  EXPECT_TRUE(failed.ends_with("e broken")) << failed.substr(failed.size() - 20);
  EXPECT_EQ(convert({loud, good}), "fine\n");
  EXPECT_EQ(convert({chatty}), "text\n");
}

TEST_F(PdfConvertersTest, AHangingProgramIsStoppedWithWhatItStarted) {
  const std::string hang = stub("hang", "echo $$ > " + (dir.path() / "shell.pid").string() +
                                            "; sleep 600 & echo $! > " + (dir.path() / "child.pid").string() +
                                            "; wait");
  const std::string good = stub("good", "echo fine");

  EXPECT_EQ(convert({hang}, 300ms), "error: " + hang + " did not finish within 300 ms and was stopped");
  EXPECT_FALSE(process_exists("shell.pid"));
  EXPECT_FALSE(process_exists("child.pid"));
  EXPECT_EQ(convert({hang, good}, 300ms), "fine\n");
}

// The reader finds no text in a page that only draws, so the converters get
// their turn; one that hangs is what a reading stopped for time looks like.
TEST_F(PdfConvertersTest, AReadingStoppedForTimeSaysItTookTooLong) {
  const fs::path drawing = dir.write("drawing.pdf", testing_support::pdf_document({{}}));
  const std::string hang = stub("hang", "exec sleep 60");
  resume::PdfConverters converters{{hang}, {}};
  converters.limits.time_limit = 300ms;
  const Result<std::string> text = resume::pdf_resume_text(drawing.string(), converters);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(),
            "This PDF took too long to read and was stopped after 20 s. Paste the resume text manually, or re-save "
            "the PDF and upload it again.");
}

// The application ending stops the task that reads: the program it waits on
// is ended at once, not at the reading's 20 s.
TEST_F(PdfConvertersTest, AStoppedReadingEndsItsProgramAtOnce) {
  const fs::path drawing = dir.write("drawing.pdf", testing_support::pdf_document({{}}));
  const fs::path started = dir.path() / "hang.pid";
  const std::string hang = stub("hang", "echo $$ > " + started.string() + ".new; mv " + started.string() +
                                            ".new " + started.string() + "; exec sleep 600");
  resume::PdfConverters converters{{hang}, {}};
  std::stop_source stop;
  std::jthread stopper([&](const std::stop_token& own) {
    while (!own.stop_requested() && !fs::exists(started)) std::this_thread::sleep_for(10ms);
    stop.request_stop();
  });
  const auto begun = std::chrono::steady_clock::now();
  const Result<std::string> text = resume::pdf_resume_text(drawing.string(), converters, stop.get_token());
  EXPECT_LT(std::chrono::steady_clock::now() - begun, 10s);  // the reading's own limit is 20 s
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(),
            "This PDF took too long to read and was stopped after 20 s. Paste the resume text manually, or re-save "
            "the PDF and upload it again.");
  EXPECT_FALSE(process_exists("hang.pid"));
}

// Reading 16 MiB takes a busy machine longest of these cases; the time bound
// here too is one that only a reading that never ends would meet.
TEST_F(PdfConvertersTest, AFloodingProgramIsStoppedAtTheOutputBound) {
  const std::string flood = stub("flood", "exec yes resume");
  EXPECT_EQ(convert({flood}, 120s), "error: " + flood + " wrote more than 16777216 bytes and was stopped");
}

// A converter's allocations fail beyond 1 GiB instead of taking the machine's
// memory; the shell reports its limit in KiB.
TEST_F(PdfConvertersTest, AProgramRunsUnderTheAddressSpaceLimit) {
  EXPECT_EQ(convert({stub("limit", "ulimit -v")}), "1048576\n");
}

// In a resume's reading each program also bounds its own processor time,
// just above the reading's 20 s, for when the application is no longer there
// to stop it: the soft and the hard limit, in seconds.
TEST_F(PdfConvertersTest, AReadingsProgramRunsUnderItsOwnProcessorTimeLimit) {
  const fs::path drawing = dir.write("drawing.pdf", testing_support::pdf_document({{}}));
  const Result<std::string> text =
      resume::pdf_resume_text(drawing.string(), {{stub("limit", "ulimit -St; ulimit -Ht")}, {}});
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, "21\n22\n");
}

TEST(PdftotextCandidatesTest, ListsTheProgramsThatExistThenThePathLookUp) {
  const std::vector<std::string> candidates = resume::pdftotext_candidates();
  ASSERT_FALSE(candidates.empty());
  EXPECT_EQ(candidates.back(), "pdftotext");
  for (std::size_t i = 0; i + 1 < candidates.size(); ++i) EXPECT_TRUE(fs::exists(candidates[i])) << candidates[i];
  // scripts/setup installs poppler-utils.
  EXPECT_NE(std::find(candidates.begin(), candidates.end(), "/usr/bin/pdftotext"), candidates.end());
}

}  // namespace

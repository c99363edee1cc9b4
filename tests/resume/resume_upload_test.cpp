/*
 * Sends upload_resume_file requests through the dispatcher and checks three things after each: the
 * reply text, the files in the resumes folder and the candidate's stored path. The fixture creates
 * a candidate and an interviewer, and a test then sends a request as JSON text built by the
 * helpers. Replies are compared as strings, where a success reads as "<ok: ...>" around the JSON
 * answer. The name sanitizer is tested on its own, without a fixture.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "candidates/candidate_fixture.h"
#include "ipc/message.h"
#include "resume/resume_upload.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CandidateFixture;
using testing_support::error_text;

// "[7,7,...]" with count elements.
std::string byte_array(std::size_t count, int value = 7) {
  std::string text = "[";
  const std::string element = std::to_string(value);
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) text += ',';
    text += element;
  }
  return text + "]";
}

// The id and the name are dumped as JSON strings, so quotes and backslashes are escaped.
// bytes_json is pasted in as it stands and must already be JSON text, which lets a test send an
// array such as [1,256].
std::string upload_args(const std::string& id_text, const std::string& file_name, const std::string& bytes_json) {
  return R"({"candidateId":)" + ipc::Json(id_text).dump() + R"(,"fileName":)" + ipc::Json(file_name).dump() +
         R"(,"fileBytes":)" + bytes_json + "}";
}

std::string bytes_of(const std::string& text) {
  std::string json = "[";
  // Reading as unsigned char keeps bytes above 127 in 128 to 255; a signed char would print
  // negative numbers. "Hi" becomes [72,105].
  for (const unsigned char c : text) {
    // A size of 1 means only the bracket is there, so the first number gets no comma.
    if (json.size() > 1) json += ',';
    json += std::to_string(c);
  }
  json += ']';
  return json;
}

std::string content(const fs::path& file) {
  // A file that can't be opened reads as an empty string, so a missing file shows up as a content
  // mismatch.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ResumeUploadTest : public CandidateFixture {
 protected:
  void SetUp() override {
    CandidateFixture::SetUp();
    candidate_id = insert_candidate();
    interviewer_id = add_user("Ivo", "interviewer");
  }

  fs::path folder() const { return dir.path() / "data" / "uploads" / "resumes"; }

  // Everything in the resumes folder, by name.
  std::vector<std::string> stored_files() const {
    std::vector<std::string> names;
    std::error_code missing;
    // With the error_code overload a missing folder gives an empty range instead of an exception,
    // so "no folder yet" and "empty folder" both return no names. The directory order is
    // unspecified, hence the sort.
    for (const auto& entry : fs::directory_iterator(folder(), missing)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string upload(const std::string& file_name, const std::string& text, const std::string& id_text = "1") {
    return error_text(testing_support::invoke(dispatcher, "upload_resume_file",
                                              upload_args(id_text, file_name, bytes_of(text))));
  }

  std::int64_t candidate_id = 0;
  std::int64_t interviewer_id = 0;
};

struct OrderCase {
  const char* id_text;
  std::size_t byte_count;
  bool permitted;
  const char* expected;  // the error text, or "" for a stored file
};

// The checks run in a fixed order: each row fails every later check too, and
// must get the text of the earliest one, with nothing written.
TEST_F(ResumeUploadTest, ChecksRunInOrderAndOnlyAStoredFileIsWritten) {
  // 5242880 is 5 * 1024 * 1024, the largest size accepted, and 5242881 is one byte over. The
  // second row has an unknown id and a user without permission as well, yet must report "Empty
  // file". The storing row comes last because the rows share one database and folder, and the
  // refusal rows expect both to be untouched.
  const OrderCase cases[] = {
      {"abc", 0, false, "Invalid session_id: abc"},
      {"99", 0, false, "Empty file"},
      {"99", 5242881, false, "File too large (5242881 bytes). Max is 5MB."},
      {"99", 3, false, "403 Forbidden: interviewer cannot perform add_candidate"},
      {"99", 3, true, "Candidate 99 not found"},
      {" 1 ", 5242880, true, ""},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(std::string(c.id_text) + " " + std::to_string(c.byte_count));
    become(c.permitted ? 1 : interviewer_id);
    const ipc::Reply reply =
        testing_support::invoke(dispatcher, "upload_resume_file", upload_args(c.id_text, "cv.pdf", byte_array(c.byte_count)));
    if (*c.expected != '\0') {
      EXPECT_EQ(error_text(reply), c.expected);
      EXPECT_EQ(stored_files(), std::vector<std::string>{});
      EXPECT_EQ(column("resume_file_path"), "");
      continue;
    }
    ASSERT_TRUE(reply.ok) << reply.json;
    const fs::path stored = folder() / "1_cv.pdf";
    // The reply is a JSON string holding the full path, the same text as in the candidate's row.
    EXPECT_EQ(ipc::Json::parse(reply.json), stored.string());
    EXPECT_EQ(column("resume_file_path"), stored.string());
    EXPECT_EQ(fs::file_size(stored), 5242880u);
  }
}

// Past the size limit, what the page sent is still counted and reported,
// from the message text the bridge posts to the reply.
TEST_F(ResumeUploadTest, AnOversizedArrayIsCountedFromTheMessageText) {
  // Each element takes three digits and a comma, so the message is about 24 million characters
  // long.
  const std::string text = R"({"cmd":"upload_resume_file","args":)" + upload_args("1", "cv.pdf", byte_array(6000000, 255)) + "}";
  Result<ipc::Message> message = ipc::parse_message(text);
  ASSERT_TRUE(message) << message.error();
  const testing_support::Answer answer =
      testing_support::invoke_raw(dispatcher, message->command, std::move(message->body));
  EXPECT_EQ(error_text(answer.reply), "File too large (6000000 bytes). Max is 5MB.");
}

TEST_F(ResumeUploadTest, BytesOutsideZeroTo255FailDecoding) {
  // 1 fits in a byte and 256 is the first value that doesn't. One bad element refuses the whole
  // request.
  EXPECT_EQ(error_text(testing_support::invoke(dispatcher, "upload_resume_file", upload_args("1", "cv.pdf", "[1,256]"))),
            "invalid args `fileBytes` for command `upload_resume_file`: invalid value: integer `256`, expected u8");
  EXPECT_EQ(stored_files(), std::vector<std::string>{});
}

TEST(SanitizeFilenameTest, KeepsTheLastComponentInPlainCharacters) {
  // Only "/" separates components, so the Windows path stays whole and its colon and backslashes
  // turn into "_". In "résumé final.pdf" each é and the space become one "_" each, giving
  // "r_sum__final.pdf". A trailing "/" or "/." is skipped, while a name that ends in ".." or has
  // no component at all falls back to resume.bin.
  const std::pair<const char*, const char*> cases[] = {
      {"My CV.pdf", "My_CV.pdf"},
      {"../../x/résumé final.pdf", "r_sum__final.pdf"},
      {"a/b/cv.pdf", "cv.pdf"},
      {"cv.pdf/", "cv.pdf"},
      {"cv.pdf/./", "cv.pdf"},
      {"C:\\Users\\cv.pdf", "C__Users_cv.pdf"},
      {"\xF0\x9F\x98\x80.pdf", "_.pdf"},  // one emoji, four bytes, one "_"
      {"a-b_c.1.txt", "a-b_c.1.txt"},
      {"x/..", "resume.bin"},
      {"..", "resume.bin"},
      {".", "resume.bin"},
      {"/", "resume.bin"},
      {"", "resume.bin"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(resume::sanitize_filename(name), expected) << name;
}

TEST_F(ResumeUploadTest, AnotherUploadUnderTheSameNameReplacesTheFile) {
  EXPECT_EQ(upload("cv.txt", "first"), "<ok: \"" + (folder() / "1_cv.txt").string() + "\">");
  // The stored name is the candidate id, "_" and the sanitized name, so dropping "other/" leads to
  // the same file.
  EXPECT_EQ(upload("other/cv.txt", "second"), "<ok: \"" + (folder() / "1_cv.txt").string() + "\">");
  EXPECT_EQ(content(folder() / "1_cv.txt"), "second");
  EXPECT_EQ(stored_files(), std::vector<std::string>{"1_cv.txt"});
}

TEST_F(ResumeUploadTest, TheCandidatesStatusIsLeftAsItWas) {
  for (const char* status : {"rejected", "hired", "active"}) {
    sql(std::string("UPDATE candidates SET status = '") + status + "'");
    EXPECT_EQ(upload("cv.txt", "text"), "<ok: \"" + (folder() / "1_cv.txt").string() + "\">");
    EXPECT_EQ(column("status"), status);
  }
}

// The file system refuses the new bytes half way: the copy the row points to
// stays whole and no temporary file is left behind.
TEST_F(ResumeUploadTest, AFailedWriteKeepsTheEarlierFile) {
  ASSERT_EQ(upload("cv.txt", "first"), "<ok: \"" + (folder() / "1_cv.txt").string() + "\">");

  rlimit earlier{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &earlier), 0);
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets the write fail with an error code instead, so this must come before the limit is lowered.
  const auto earlier_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = earlier;
  // Only the soft limit changes, so it can be raised again afterwards. 1000 bytes is below the
  // 4000 sent, so the write can't complete.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string answer = upload("cv.txt", std::string(4000, 'x'));
  // The limit holds for the whole process, so it is lifted before the checks below.
  setrlimit(RLIMIT_FSIZE, &earlier);
  std::signal(SIGXFSZ, earlier_handler);

  EXPECT_EQ(answer, "Failed to save resume: File too large");
  EXPECT_EQ(content(folder() / "1_cv.txt"), "first");
  EXPECT_EQ(stored_files(), std::vector<std::string>{"1_cv.txt"});
}

TEST_F(ResumeUploadTest, ACandidateDeletedBeforeTheUpdateGetsNoFile) {
  // The folder is resolved after the row check and before the write.
  app.before_data_directory([this] { sql("DELETE FROM candidates WHERE id = 1"); });
  // The row existed at the first check, so this text comes from a later step, and the folder must
  // still end up empty.
  EXPECT_EQ(upload("cv.txt", "text"), "Candidate 1 not found");
  app.before_data_directory(nullptr);
  EXPECT_EQ(stored_files(), std::vector<std::string>{});
}

TEST_F(ResumeUploadTest, AnUnresolvableDataDirectoryIsNamed) {
  // The data directory is a plain file by the time of the upload, so no folder can be created
  // below it.
  app.set_data_directory(dir.path() / "file");
  dir.write("file", "not a folder");
  EXPECT_EQ(upload("cv.txt", "text"), "Failed to create resumes dir: Not a directory");
}

}  // namespace

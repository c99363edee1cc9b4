/*
 * Checks reading a candidate's profile and copying the stored resume into the user's Downloads
 * folder. The fixture points HOME at a temporary folder, so the download tests work on real files:
 * they place a source under the resumes folder, store its path in a candidate row, run the command
 * and look at what is on disk. The reply has to be the path of the copy, which is named after the
 * candidate and the source file. Refused or failed downloads are compared by their error text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "candidates/candidate_fixture.h"
#include "support/scoped_environment.h"

namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string, so comparing with non-empty
// text also proves that the file exists.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// HOME is a fresh folder of the test's, without a Downloads folder, and the
// desktop names none of its own.
class CandidateProfileTest : public testing_support::CandidateFixture {
 protected:
  void SetUp() override {
    // The base has to run first, as the lines below use its temporary folder and app.
    CandidateFixture::SetUp();
    fs::create_directories(home());
    environment.set("HOME", home().string());
    // Desktop folder settings are looked up below this folder, so the settings of whoever runs the
    // tests cannot redirect the copy.
    environment.set("XDG_CONFIG_HOME", (dir.path() / "config").string());
    app.use_desktop_downloads();
  }

  fs::path home() const { return dir.path() / "home"; }
  fs::path resumes() const { return dir.path() / "data" / "uploads" / "resumes"; }

  // Leaves exactly one candidate, so a test can call it repeatedly. Both values are pasted into
  // the SQL text and must not contain a single quote. Callers use the returned id instead of
  // assuming one.
  std::int64_t candidate_with_file(const std::string& name, const std::string& path) {
    sql("DELETE FROM candidates");
    sql("INSERT INTO candidates (role_id, name, resume_file_path) VALUES (1, '" + name + "', '" + path + "')");
    return connection().last_insert_rowid();
  }

  // Returns the error text. A download that unexpectedly succeeds comes back as text starting with
  // "<ok: ", so it cannot match an expected error.
  std::string download(std::int64_t candidate_id) {
    return fails("download_candidate_resume", R"({"candidateId":)" + std::to_string(candidate_id) + "}");
  }

  testing_support::ScopedEnvironment environment;
};

TEST_F(CandidateProfileTest, ProfileHoldsTheRoleTheCandidateAndEveryRoundByNumberThenId) {
  const std::int64_t id = insert_candidate();
  const ipc::Json empty = ok("get_candidate_profile", R"({"roleId":1,"candidateId":1})");
  EXPECT_EQ(empty["role"]["title"], "Engineer");
  EXPECT_EQ(empty["candidate"]["id"], id);
  // A candidate without rounds has an empty array here, not null.
  EXPECT_EQ(empty["sessions"], ipc::Json::array());

  // Number 2 is inserted before number 1, so the order of ids alone would fail the check.
  const std::int64_t second = insert_session(id, "session_number", "2");
  const std::int64_t first = insert_session(id, "session_number", "1");
  // Shares number 1 with the round before it, so the id decides between them. Unlike the
  // comparison reply, the profile keeps archived rounds.
  const std::int64_t archived = insert_session(id, "session_number, status, archived_at",
                                               "1, 'archived', '2024-01-01 00:00:00'");
  std::vector<std::int64_t> order;
  const ipc::Json profile = ok("get_candidate_profile", R"({"roleId":1,"candidateId":1})");
  for (const ipc::Json& round : profile["sessions"]) {
    order.push_back(round["id"]);
  }
  EXPECT_EQ(order, (std::vector<std::int64_t>{first, archived, second}));
}

TEST_F(CandidateProfileTest, ProfileRefusesAnotherRoleBeforeReadingIt) {
  insert_candidate();
  // The candidate exists but belongs to role 1; the role in the request is checked against the
  // candidate's own.
  EXPECT_EQ(fails("get_candidate_profile", R"({"roleId":5,"candidateId":1})"), "Candidate 1 does not belong to role 5");
  EXPECT_EQ(fails("get_candidate_profile", R"({"roleId":1,"candidateId":9})"),
            "Failed to fetch candidate 9: Query returned no rows");
  insert_session(1);
  // Stores a blob where text is expected. The profile has to fail and name the column, not pass
  // the round off as having no transcript.
  sql("UPDATE sessions SET transcript_json = X'5B5D'");
  EXPECT_EQ(fails("get_candidate_profile", R"({"roleId":1,"candidateId":1})"),
            "Failed to fetch session 1: Invalid column type Blob at index: 2, name: transcript_json");
}

TEST_F(CandidateProfileTest, DownloadCopiesIntoACreatedDownloadsFolderAndReplacesTheCopy) {
  const fs::path source = dir.write("data/uploads/resumes/7_cv.pdf", "first");
  const std::int64_t id = candidate_with_file("A/B Smith", source.string());
  // Makes sure that a Downloads folder found later was created by the command.
  ASSERT_FALSE(fs::exists(home() / "Downloads"));

  // The slash in the name becomes a dash; left alone, it would turn the name into a folder "A"
  // with a file inside.
  const fs::path copy = home() / "Downloads" / "A-B Smith-7_cv.pdf";
  EXPECT_EQ(ok("download_candidate_resume", R"({"candidateId":)" + std::to_string(id) + "}"), copy.string());
  EXPECT_EQ(contents(copy), "first");

  // Changes the source under the same name, so the second download has to overwrite the first
  // copy.
  dir.write("data/uploads/resumes/7_cv.pdf", "second");
  ok("download_candidate_resume", R"({"candidateId":)" + std::to_string(id) + "}");
  EXPECT_EQ(contents(copy), "second");

  // A folder in the copy's place cannot be replaced by a file, which forces a failure while the
  // source is still fine.
  fs::remove(copy);
  fs::create_directory(copy);
  EXPECT_TRUE(download(id).starts_with("Failed to download resume: ")) << download(id);
}

TEST_F(CandidateProfileTest, OnlyAnExistingFileInsideTheResumesFolderIsCopied) {
  const fs::path outside = dir.write("secret/id_ed25519", "key");
  dir.write("data/uploads/resumes/kept.pdf", "cv");
  fs::create_symlink(outside, resumes() / "link.pdf");
  fs::create_directories(resumes() / "folder.pdf");
  // Each path gets the same message, whatever the reason. The one with ".." begins with the
  // resumes folder but leads up to the data folder, and link.pdf lies inside the folder but points
  // out of it, so comparing the path's text would not be enough.
  const std::string refused[] = {
      "",
      "  ",
      (resumes() / "deleted.pdf").string(),
      (resumes() / "folder.pdf").string(),
      outside.string(),
      (resumes() / ".." / ".." / "quorel.db").string(),
      (resumes() / "link.pdf").string(),
  };
  for (const std::string& path : refused) {
    EXPECT_EQ(download(candidate_with_file("Dana", path)), "No original resume file is available") << path;
  }
  // These are the names the copies would have had, so a refusal must also leave nothing behind.
  EXPECT_FALSE(fs::exists(home() / "Downloads" / "Dana-id_ed25519"));
  EXPECT_FALSE(fs::exists(home() / "Downloads" / "Dana-quorel.db"));
  EXPECT_FALSE(fs::exists(home() / "Downloads" / "Dana-link.pdf"));

  // A link that stays inside the folder is a file there like any other.
  fs::create_symlink(resumes() / "kept.pdf", resumes() / "alias.pdf");
  // Success shows as the "<ok: " text from download(). The copy takes the link's name, alias.pdf,
  // and not that of its target.
  EXPECT_TRUE(download(candidate_with_file("Dana", (resumes() / "alias.pdf").string())).starts_with("<ok: "));
  EXPECT_EQ(contents(home() / "Downloads" / "Dana-alias.pdf"), "cv");
}

// A name holding NUL once wrote to the name cut there, over an unrelated
// file, and replied with a path that did not exist.
TEST_F(CandidateProfileTest, ControlCharactersInTheNameBecomeDashesAndTheReplyIsTheFileWritten) {
  const fs::path source = dir.write("data/uploads/resumes/7_cv.pdf", "cv");
  // Bears the very name that the first case below would be cut to at its NUL.
  const fs::path unrelated = home() / "Downloads" / "notes.txt";
  fs::create_directories(unrelated.parent_path());
  std::ofstream(unrelated) << "my notes";
  // The length 10 keeps the NUL, where a plain literal would end before it. In the first two cases
  // the last character becomes a dash and the separator adds another, hence the double dash before
  // 7_cv.pdf.
  const struct {
    std::string name;
    const char* copy;
  } cases[] = {
      {std::string("notes.txt\0", 10), "notes.txt--7_cv.pdf"},
      {"Dana\nSmith\x1f", "Dana-Smith--7_cv.pdf"},
      {"A/B\tC", "A-B-C-7_cv.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copy);
    sql("DELETE FROM candidates");
    // Binds the values instead of using candidate_with_file, because a name with a NUL cannot be
    // pasted into SQL text; the string_view carries its full length.
    ASSERT_TRUE(connection().execute("INSERT INTO candidates (role_id, name, resume_file_path) VALUES (1, ?1, ?2)",
                                     {std::string_view(c.name), source.string()}));
    const fs::path copy = home() / "Downloads" / c.copy;
    EXPECT_EQ(ok("download_candidate_resume", R"({"candidateId":)" + std::to_string(connection().last_insert_rowid()) +
                                                  "}"),
              copy.string());
    EXPECT_EQ(contents(copy), "cv");
  }
  EXPECT_EQ(contents(unrelated), "my notes");
}

// A copy named after a long name once failed with the system's "File name
// too long"; it is cut, at the start of a letter, to the 255 bytes the file
// system holds, its extension kept.
TEST_F(CandidateProfileTest, ALongNameIsCutToWhatTheFileSystemHolds) {
  const fs::path source = dir.write("data/uploads/resumes/7_cv.pdf", "cv");
  std::string arabic;
  // Each letter takes two bytes in UTF-8, so the name is 400 bytes long.
  for (int letter = 0; letter < 200; ++letter) arabic += "\u0639";
  const std::int64_t id = candidate_with_file(arabic, source.string());
  // With 4 bytes kept for ".pdf", 251 remain. That would split a letter, so the cut falls at 250,
  // after 125 letters, and the whole name has 254 bytes. The "-7_cv" part is lost with the rest.
  const fs::path copy = home() / "Downloads" / (arabic.substr(0, 250) + ".pdf");
  EXPECT_EQ(ok("download_candidate_resume", R"({"candidateId":)" + std::to_string(id) + "}"), copy.string());
  EXPECT_EQ(contents(copy), "cv");
}

// Whatever lies at the copy's name, a link to a file elsewhere or to a file
// not there yet, is replaced by the copy, never written through; no temporary
// file stays behind.
TEST_F(CandidateProfileTest, DownloadReplacesALinkAtTheCopysName) {
  const fs::path source = dir.write("data/uploads/resumes/cv.pdf", "cv");
  const std::int64_t id = candidate_with_file("Dana", source.string());
  const fs::path elsewhere = dir.write("elsewhere/kept.txt", "kept");
  const fs::path copy = home() / "Downloads" / "Dana-cv.pdf";
  fs::create_directories(copy.parent_path());
  // The first target exists and the second does not. Their folder does exist, so writing through
  // the second link would create created.txt and be noticed below.
  for (const fs::path& link_target : {elsewhere, dir.path() / "elsewhere" / "created.txt"}) {
    SCOPED_TRACE(link_target.string());
    // Does nothing on the first pass; on the second it clears the copy left by the first, as a
    // link cannot be created over an existing file.
    fs::remove(copy);
    fs::create_symlink(link_target, copy);
    EXPECT_EQ(ok("download_candidate_resume", R"({"candidateId":)" + std::to_string(id) + "}"), copy.string());
    // Looks at the entry itself without following it, so a link still in place would fail here
    // even if its target held the right bytes.
    EXPECT_FALSE(fs::is_symlink(copy));
    EXPECT_EQ(contents(copy), "cv");
  }
  EXPECT_EQ(contents(elsewhere), "kept");
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere" / "created.txt"));
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(copy.parent_path())) {
    names.push_back(entry.path().filename().string());
  }
  // Expects the whole folder to hold one entry, which also catches leftovers under names the test
  // could not predict.
  EXPECT_EQ(names, std::vector<std::string>{"Dana-cv.pdf"});
}

TEST_F(CandidateProfileTest, DownloadNeedsHome) {
  const fs::path source = dir.write("data/uploads/resumes/cv.pdf", "cv");
  const std::int64_t id = candidate_with_file("Dana", source.string());
  // Removed only after the setup, which works because HOME is read when the download runs.
  unsetenv("HOME");
  EXPECT_EQ(download(id), "HOME directory unavailable");
  // HOME is still unset, so this also fixes the order: the candidate is looked up before the
  // folder.
  EXPECT_EQ(download(404), "Failed to fetch candidate 404: Query returned no rows");
}

}  // namespace

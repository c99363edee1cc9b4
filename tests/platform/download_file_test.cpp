/*
 * Checks on real folders how platform::create_download_file reserves a new file and how
 * platform::place_download moves a finished one into Downloads. Both must leave whatever already
 * lies at a name untouched, links included, but they differ in the answer: creating fails with the
 * system's reason, while placing goes on to the next numbered name. Most cases are tables whose
 * functions set the folder up, after which one shared test body acts and compares the state before
 * and after.
 */
#include "platform/download_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Follows links, and gives an empty string for a file that cannot be opened, so an expected empty
// content does not prove that the file exists.
std::string bytes_at(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// GoogleTest accepts only letters, digits and underscores in a case name, so "a dangling link"
// becomes "a_dangling_link". Two descriptions that differ only in punctuation would collide. The
// cast is needed because isalnum is undefined for negative char values.
std::string tested_name(const char* what) {
  std::string name;
  for (const char c : std::string(what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

TEST(CreateDownloadFile, MakesANewFileWithRoomForItsContent) {
  testing_support::TempDir dir;
  // The file has its full size as soon as it is made, before any content is written, and a size of
  // zero is valid too.
  for (const std::uint64_t size : {std::uint64_t{0}, std::uint64_t{100'000}}) {
    const fs::path path = dir.path() / ("report-" + std::to_string(size) + ".pdf");
    Result<void> made = platform::create_download_file(path, size);
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(fs::file_size(path), size);
  }
}

struct DownloadFileRefusal {
  const char* what;
  // Prepares the folder and answers the path to create.
  std::function<fs::path(const testing_support::TempDir&)> arrange;
  std::uint64_t size;
  std::string expected_error;  // empty: any text will do
};

// GoogleTest finds this by the type's namespace, so it has to stay beside the struct; without it a
// failing case would be shown as raw bytes.
void PrintTo(const DownloadFileRefusal& c, std::ostream* out) { *out << c.what; }

class CreateDownloadFileRefuses : public ::testing::TestWithParam<DownloadFileRefusal> {};

// Nothing that lay at the name is touched, and no file of the download's own stays.
TEST_P(CreateDownloadFileRefuses, WithTheSystemsReason) {
  const DownloadFileRefusal& c = GetParam();
  testing_support::TempDir dir;
  const fs::path path = c.arrange(dir);
  // symlink_status looks at the link itself. fs::exists(path) would follow a dangling link and
  // report that nothing is there.
  const bool was_there = fs::symlink_status(path).type() != fs::file_type::not_found;
  // Content is compared for regular files alone; a folder or a dangling link has none to read.
  const std::string before = was_there && fs::is_regular_file(fs::symlink_status(path)) ? bytes_at(path) : "";

  Result<void> made = platform::create_download_file(path, c.size);
  ASSERT_FALSE(made);
  if (!c.expected_error.empty()) {
    EXPECT_EQ(made.error(), c.expected_error);
  }
  EXPECT_FALSE(made.error().empty());
  // Works in both directions: what was there remains, and where nothing was there a failed attempt
  // leaves nothing behind, as when the space cannot be reserved.
  EXPECT_EQ(fs::symlink_status(path).type() != fs::file_type::not_found, was_there);
  if (was_there && fs::is_regular_file(fs::symlink_status(path))) {
    EXPECT_EQ(bytes_at(path), before);
  }
  EXPECT_FALSE(fs::exists(dir.path() / "target.csv")) << "a link at the name was written through";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreateDownloadFileRefuses,
    ::testing::Values(
        DownloadFileRefusal{"an existing file", [](const auto& dir) { return dir.write("a.csv", "kept"); }, 10,
                    "File exists"},
        DownloadFileRefusal{"a dangling link",
                    [](const auto& dir) {
                      // The target comes first and is never made, so target.csv can appear only if
                      // the link is followed.
                      fs::create_symlink(dir.path() / "target.csv", dir.path() / "a.csv");
                      return dir.path() / "a.csv";
                    },
                    10, "File exists"},
        DownloadFileRefusal{"a missing folder", [](const auto& dir) { return dir.path() / "gone" / "a.csv"; }, 10,
                    "No such file or directory"},
        DownloadFileRefusal{"a folder where the file should be",
                    [](const auto& dir) {
                      fs::create_directory(dir.path() / "a.csv");
                      return dir.path() / "a.csv";
                    },
                    10, "File exists"},
        // More room than any file system has: the file made for it goes again.
        DownloadFileRefusal{"no room for the content", [](const auto& dir) { return dir.path() / "a.pdf"; },
                    std::uint64_t{std::numeric_limits<std::int64_t>::max()}, ""}),
    [](const auto& info) { return tested_name(info.param.what); });

// What lies at a name in Downloads before the finished download is moved in.
struct LyingAtTheName {
  const char* what;
  // Puts something at name; elsewhere is a folder outside Downloads that links can point into.
  std::function<void(const fs::path& name, const fs::path& elsewhere)> put;
};

void PrintTo(const LyingAtTheName& c, std::ostream* out) { *out << c.what; }

// The finished file lies in a private folder, on the same file system as
// Downloads or on another one, where it can only be copied.
class PlaceDownload : public ::testing::TestWithParam<LyingAtTheName> {
 protected:
  // Private folders to move from: beside Downloads, and on another file
  // system when the machine has one at hand.
  std::vector<fs::path> private_folders() const {
    // The folder on the same file system is in the list on every machine, so the tests never run
    // over an empty list.
    std::vector<fs::path> folders{same_system.path()};
    // Two folders are on different file systems when their device numbers differ. If the second
    // folder could not be made its path is empty, stat fails on it and it is left out; if the
    // temporary folder shares its file system, it would test nothing new and is left out as well.
    struct stat here {}, there {};
    if (stat(same_system.path().c_str(), &here) == 0 && stat(other_system.c_str(), &there) == 0 &&
        here.st_dev != there.st_dev) {
      folders.push_back(other_system);
    }
    return folders;
  }

  testing_support::TempDir same_system;
  testing_support::TempDir downloads_home;
  // tmpfs on most systems, which the temporary folder usually is not.
  fs::path other_system = make_other_system_folder();

  ~PlaceDownload() override {
    // The overload with an error code does not report failures by throwing, which in a destructor
    // would end the whole test program.
    std::error_code ignored;
    fs::remove_all(other_system, ignored);
  }

 private:
  static fs::path make_other_system_folder() {
    // mkdtemp replaces the six X in place, so the string must be writable and holds the real path
    // afterwards.
    std::string pattern = "/dev/shm/quorel-test-XXXXXX";
    return mkdtemp(pattern.data()) == nullptr ? fs::path() : fs::path(pattern);
  }
};

TEST_P(PlaceDownload, LeavesWhatLiesAtTheNameAndTakesTheNextWhole) {
  const LyingAtTheName& c = GetParam();
  for (const fs::path& private_folder : private_folders()) {
    SCOPED_TRACE(private_folder.string());
    // Each private folder gets a Downloads of its own. With a shared one, the second round would
    // find "report (2).csv" taken by the first and the expected name would be wrong.
    const fs::path downloads = downloads_home.path() / ("Downloads-" + private_folder.filename().string());
    const fs::path elsewhere = downloads_home.path() / ("elsewhere-" + private_folder.filename().string());
    fs::create_directories(downloads);
    fs::create_directories(elsewhere);
    // A link case points here, so any write through the link would change this content.
    const fs::path canary = elsewhere / "canary.txt";
    std::ofstream(canary) << "canary";
    const fs::path name = downloads / "report.csv";
    c.put(name, elsewhere);
    // Type and link target are noted before the move, without following the link, to be compared
    // afterwards.
    const fs::file_type lying = fs::symlink_status(name).type();
    const fs::path link_target = lying == fs::file_type::symlink ? fs::read_symlink(name) : fs::path();
    const fs::path file = private_folder / "report.csv";
    std::ofstream(file) << "a,b\n1,2";

    Result<fs::path> placed = platform::place_download(file, downloads, "report.csv");
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(*placed, downloads / "report (2).csv");
    EXPECT_EQ(bytes_at(*placed), "a,b\n1,2");
    // The source must be gone even when the content had to be copied across file systems.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
    EXPECT_EQ(fs::symlink_status(name).type(), lying);
    if (lying == fs::file_type::symlink) {
      EXPECT_EQ(fs::read_symlink(name), link_target);
    }
    EXPECT_EQ(bytes_at(canary), "canary");
    EXPECT_FALSE(fs::exists(elsewhere / "created.txt")) << "a link at the name was written through";
  }
}

// A plain rename would silently replace the file and both links, and opening the name for writing
// would follow the links; these cases catch either.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceDownload,
    ::testing::Values(
        LyingAtTheName{"a file", [](const fs::path& name, const fs::path&) { std::ofstream(name) << "kept"; }},
        LyingAtTheName{"a link to a file elsewhere",
                       [](const fs::path& name, const fs::path& elsewhere) {
                         fs::create_symlink(elsewhere / "canary.txt", name);
                       }},
        LyingAtTheName{"a dangling link",
                       [](const fs::path& name, const fs::path& elsewhere) {
                         fs::create_symlink(elsewhere / "created.txt", name);
                       }},
        LyingAtTheName{"a folder", [](const fs::path& name, const fs::path&) { fs::create_directory(name); }}),
    [](const auto& info) { return tested_name(info.param.what); });

TEST(PlaceDownloadInto, AFreeNameMovesTheFileItself) {
  testing_support::TempDir dir;
  const fs::path file = dir.write("private/x1/download", "whole");
  // Taken before the move, since the file is gone from this path afterwards.
  const auto written = fs::status(file);
  fs::create_directory(dir.path() / "Downloads");

  // The suggested name has 304 bytes, over the 255 that a name may have. The extension keeps its 4
  // bytes, which leaves 251 for the stem.
  Result<fs::path> placed = platform::place_download(file, dir.path() / "Downloads", std::string(300, 'q') + ".csv");
  ASSERT_TRUE(placed) << placed.error();
  EXPECT_EQ(*placed, dir.path() / "Downloads" / (std::string(251, 'q') + ".csv"));
  EXPECT_EQ(bytes_at(*placed), "whole");
  EXPECT_EQ(fs::status(*placed).permissions(), written.permissions());
  EXPECT_FALSE(fs::exists(file));
}

struct PlacementRefusal {
  const char* what;
  // Prepares what stands for the Downloads folder and answers it.
  std::function<fs::path(const testing_support::TempDir&)> arrange;
  // The system's text alone; the test puts the attempted path in front of it.
  std::string reason;
};

void PrintTo(const PlacementRefusal& c, std::ostream* out) { *out << c.what; }

class PlaceDownloadRefuses : public ::testing::TestWithParam<PlacementRefusal> {};

// The file system's own error is the reason, not a name taken nine thousand
// times over, and the finished file stays where it was.
TEST_P(PlaceDownloadRefuses, WithTheSystemsReasonForTheFirstName) {
  const PlacementRefusal& c = GetParam();
  testing_support::TempDir dir;
  const fs::path file = dir.write("private/report.csv", "a,b");
  const fs::path downloads = c.arrange(dir);

  Result<fs::path> placed = platform::place_download(file, downloads, "report.csv");
  ASSERT_FALSE(placed);
  // The path in the message has no number, which shows that the search stopped at the first name.
  EXPECT_EQ(placed.error(), "Failed to create " + (downloads / "report.csv").string() + ": " + c.reason);
  EXPECT_EQ(bytes_at(file), "a,b");
}

// None of these errors means that the name is taken, so trying further numbers could not help. The
// last case fails on a parent folder of 300 bytes, not on the file's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceDownloadRefuses,
    ::testing::Values(
        PlacementRefusal{"a file where the folder should be",
                         [](const auto& dir) { return dir.write("Downloads", ""); }, "Not a directory"},
        PlacementRefusal{"a missing folder", [](const auto& dir) { return dir.path() / "Downloads"; },
                         "No such file or directory"},
        PlacementRefusal{"a folder whose own name is too long",
                         [](const auto& dir) { return dir.path() / std::string(300, 'd') / "Downloads"; },
                         "File name too long"}),
    [](const auto& info) { return tested_name(info.param.what); });

}  // namespace

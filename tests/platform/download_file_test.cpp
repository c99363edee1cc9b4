#include "platform/download_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string bytes_at(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CreateDownloadFile, MakesANewFileWithRoomForItsContent) {
  testing_support::TempDir dir;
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

void PrintTo(const DownloadFileRefusal& c, std::ostream* out) { *out << c.what; }

class CreateDownloadFileRefuses : public ::testing::TestWithParam<DownloadFileRefusal> {};

// Nothing that lay at the name is touched, and no file of the download's own stays.
TEST_P(CreateDownloadFileRefuses, WithTheSystemsReason) {
  const DownloadFileRefusal& c = GetParam();
  testing_support::TempDir dir;
  const fs::path path = c.arrange(dir);
  const bool was_there = fs::symlink_status(path).type() != fs::file_type::not_found;
  const std::string before = was_there && fs::is_regular_file(fs::symlink_status(path)) ? bytes_at(path) : "";

  Result<void> made = platform::create_download_file(path, c.size);
  ASSERT_FALSE(made);
  if (!c.expected_error.empty()) {
    EXPECT_EQ(made.error(), c.expected_error);
  }
  EXPECT_FALSE(made.error().empty());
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
    [](const auto& info) {
      std::string name;
      for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace

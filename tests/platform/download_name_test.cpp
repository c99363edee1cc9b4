#include "platform/download_name.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

struct NameCase {
  std::string suggested;
  std::set<std::string> taken;
  std::string expected;
};

// The case's name in test listings.
void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.suggested << "\" -> \"" << c.expected << '"'; }

class UniqueDownloadPath : public ::testing::TestWithParam<NameCase> {};

TEST_P(UniqueDownloadPath, PicksTheFirstFreeName) {
  const NameCase& c = GetParam();
  const fs::path folder = "/home/ada/Downloads";
  auto taken = [&](const fs::path& path) {
    EXPECT_EQ(path.parent_path(), folder);
    return c.taken.contains(path.filename().string());
  };
  Result<fs::path> chosen = platform::unique_download_path(folder, c.suggested, taken);
  ASSERT_TRUE(chosen) << chosen.error();
  EXPECT_EQ(*chosen, folder / c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, UniqueDownloadPath,
    ::testing::Values(
        NameCase{"sales-candidate-comparison.csv", {}, "sales-candidate-comparison.csv"},
        NameCase{"sales-candidate-comparison.csv", {"sales-candidate-comparison.csv"},
                 "sales-candidate-comparison (2).csv"},
        // A gap left by a deleted copy is taken before the next number.
        NameCase{"a.csv", {"a.csv", "a (2).csv", "a (4).csv"}, "a (3).csv"},
        NameCase{"archive.tar.gz", {"archive.tar.gz"}, "archive.tar (2).gz"},
        NameCase{"notes", {"notes"}, "notes (2)"},
        NameCase{".profile", {".profile"}, ".profile (2)"},
        NameCase{"--candidate-comparison.csv", {"--candidate-comparison.csv"}, "--candidate-comparison (2).csv"},
        NameCase{"\u062a\u0642\u0631\u064a\u0631.csv", {"\u062a\u0642\u0631\u064a\u0631.csv"},
                 "\u062a\u0642\u0631\u064a\u0631 (2).csv"},
        // Whatever the page suggests, the file lands in the folder itself.
        NameCase{"../../.bashrc", {}, ".bashrc"},
        NameCase{"/etc/passwd", {}, "passwd"},
        NameCase{"reports/", {}, "download"},
        NameCase{"..", {"download"}, "download (2)"},
        NameCase{"", {}, "download"}));

// A control character would end the name early where the system reads it
// as a C string, or break it over lines; each becomes "-" as "/" does in
// names made from records.
INSTANTIATE_TEST_SUITE_P(
    ControlCharacters, UniqueDownloadPath,
    ::testing::Values(NameCase{std::string("notes.txt\0.csv", 14), {}, "notes.txt-.csv"},
                      NameCase{"Dana\nSmith\r\t\x1f.pdf", {}, "Dana-Smith---.pdf"},
                      NameCase{"reports/a\x01.csv", {"a-.csv"}, "a- (2).csv"},
                      NameCase{"\x7f\u00e9.csv", {}, "\x7f\u00e9.csv"}));

std::string repeated(std::string_view text, std::size_t times) {
  std::string result;
  for (std::size_t i = 0; i < times; ++i) result += text;
  return result;
}

// A name longer than the 255 bytes a file system holds is cut in its stem, at
// the start of a character, so that it and " (n)" and the extension fit.
INSTANTIATE_TEST_SUITE_P(
    LongNames, UniqueDownloadPath,
    ::testing::Values(
        NameCase{repeated("a", 300) + ".csv", {}, repeated("a", 251) + ".csv"},
        NameCase{repeated("a", 252) + ".csv", {}, repeated("a", 251) + ".csv"},
        NameCase{repeated("a", 251) + ".csv", {}, repeated("a", 251) + ".csv"},
        NameCase{repeated("a", 251) + ".csv", {repeated("a", 251) + ".csv"}, repeated("a", 247) + " (2).csv"},
        NameCase{repeated("a", 300) + ".csv",
                 {repeated("a", 251) + ".csv", repeated("a", 247) + " (2).csv"},
                 repeated("a", 247) + " (3).csv"},
        // 251 bytes of stem end inside the 126th two-byte, 84th three-byte
        // and 63rd four-byte letter.
        NameCase{repeated("\u00e9", 200) + ".csv", {}, repeated("\u00e9", 125) + ".csv"},
        NameCase{repeated("\u0639", 200) + ".pdf", {repeated("\u0639", 125) + ".pdf"},
                 repeated("\u0639", 123) + " (2).pdf"},
        NameCase{repeated("\u4e2d", 100) + ".pdf", {}, repeated("\u4e2d", 83) + ".pdf"},
        NameCase{"a" + repeated("\u4e2d", 100) + ".pdf", {}, "a" + repeated("\u4e2d", 83) + ".pdf"},
        NameCase{repeated("\U00020000", 100) + ".pdf", {}, repeated("\U00020000", 62) + ".pdf"},
        NameCase{repeated("\U00020000", 100) + ".pdf", {repeated("\U00020000", 62) + ".pdf"},
                 repeated("\U00020000", 61) + " (2).pdf"},
        // Without an extension, the whole name is the stem.
        NameCase{"." + repeated("a", 300), {}, "." + repeated("a", 254)},
        NameCase{repeated("\u4e2d", 100), {repeated("\u4e2d", 85)}, repeated("\u4e2d", 83) + " (2)"},
        // An "extension" that would leave no character of the stem is cut with it.
        NameCase{"a." + repeated("b", 300), {}, "a." + repeated("b", 253)},
        NameCase{"\U00020000." + repeated("b", 251), {}, "\U00020000." + repeated("b", 250)}));

TEST(FittedFileName, HoldsToTheFileSystemsLimit) {
  const struct {
    std::string name;
    std::size_t limit;
    std::string expected;
  } cases[] = {
      {"report.pdf", 255, "report.pdf"},
      {repeated("\u0639", 100) + ".pdf", 143, repeated("\u0639", 69) + ".pdf"},
      {repeated("\U00020000", 100) + ".pdf", 143, repeated("\U00020000", 34) + ".pdf"},
      {"Dana-" + repeated("x", 300) + "-7_cv.pdf", 255, "Dana-" + repeated("x", 246) + ".pdf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::fitted_file_name(c.name, c.limit), c.expected) << c.name;
  }
}

TEST(UniqueDownloadPathLimit, FailsRatherThanOverwriteWhenEveryNameIsTaken) {
  Result<fs::path> chosen =
      platform::unique_download_path("/tmp/d", "a.csv", [](const fs::path&) { return true; });
  ASSERT_FALSE(chosen);
  EXPECT_EQ(chosen.error(), "No free file name for a.csv in /tmp/d");
}

}  // namespace

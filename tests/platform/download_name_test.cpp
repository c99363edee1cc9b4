#include "platform/download_name.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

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

TEST(UniqueDownloadPathLimit, FailsRatherThanOverwriteWhenEveryNameIsTaken) {
  Result<fs::path> chosen =
      platform::unique_download_path("/tmp/d", "a.csv", [](const fs::path&) { return true; });
  ASSERT_FALSE(chosen);
  EXPECT_EQ(chosen.error(), "No free file name for a.csv in /tmp/d");
}

}  // namespace

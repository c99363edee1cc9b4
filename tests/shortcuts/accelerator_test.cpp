#include "shortcuts/accelerator.h"

#include <gtest/gtest.h>

namespace {

using shortcuts::kAlt;
using shortcuts::kControl;
using shortcuts::kShift;
using shortcuts::kSuper;

struct ParseCase {
  const char* text;
  std::uint8_t modifiers;
  const char* key;  // nullptr: refused
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ParseAcceleratorTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseAcceleratorTest, ReadsModifiersAndOneKey) {
  Result<shortcuts::Accelerator> parsed = shortcuts::parse_accelerator(GetParam().text);
  if (GetParam().key == nullptr) {
    EXPECT_FALSE(parsed);
    return;
  }
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->modifiers, GetParam().modifiers);
  EXPECT_EQ(parsed->key, GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseAcceleratorTest,
    ::testing::Values(ParseCase{"ctrl+shift+k", kControl | kShift, "K"}, ParseCase{" Ctrl + K ", kControl, "K"},
                      ParseCase{"Control+Option+Up", kControl | kAlt, "UP"},
                      ParseCase{"CmdOrCtrl+F12", kSuper, "F12"}, ParseCase{"Command+Alt+Space", kSuper | kAlt, "SPACE"},
                      ParseCase{"Super+ArrowLeft", kSuper, "LEFT"}, ParseCase{"Shift+Shift+1", kShift, "1"},
                      ParseCase{"K", 0, "K"}, ParseCase{"Ctrl+Alt+down", kControl | kAlt, "DOWN"},
                      ParseCase{"Ctrl+/", kControl, "/"}, ParseCase{"Ctrl+Shift", 0, nullptr},
                      ParseCase{"Ctrl++K", 0, nullptr}, ParseCase{"Ctrl+K+J", 0, nullptr},
                      ParseCase{"Ctrl+K+up", 0, nullptr}, ParseCase{"K+Ctrl", 0, nullptr}, ParseCase{"", 0, nullptr},
                      ParseCase{"Ctrl", 0, nullptr}, ParseCase{" K", 0, nullptr}, ParseCase{"Ctrl+F25", 0, nullptr},
                      ParseCase{"Ctrl+Hyper", 0, nullptr}, ParseCase{"Ctrl+", 0, nullptr}));

TEST(ParseAcceleratorTest, EqualAcceleratorsCompareEqualWhateverTheirSpelling) {
  EXPECT_EQ(*shortcuts::parse_accelerator("ctrl+alt+k"), *shortcuts::parse_accelerator("Alt + Control + K"));
  EXPECT_NE(*shortcuts::parse_accelerator("ctrl+alt+k"), *shortcuts::parse_accelerator("ctrl+k"));
}

}  // namespace

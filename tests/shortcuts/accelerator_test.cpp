/*
 * Runs a table of shortcut texts through parse_accelerator, where each row names either the
 * expected modifier bits and key or a refusal. A separate test compares parsed values with each
 * other, so that equality rests on the parsed result and not on the spelling.
 */
#include "shortcuts/accelerator.h"

#include <gtest/gtest.h>

namespace {

using shortcuts::kAlt;
using shortcuts::kControl;
using shortcuts::kShift;
using shortcuts::kSuper;

struct AcceleratorCase {
  const char* text;
  std::uint8_t modifiers;
  const char* key;  // nullptr: refused
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AcceleratorCase; a failing row then shows its text.
void PrintTo(const AcceleratorCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ParseAcceleratorTest : public ::testing::TestWithParam<AcceleratorCase> {};

TEST_P(ParseAcceleratorTest, ReadsModifiersAndOneKey) {
  Result<shortcuts::Accelerator> parsed = shortcuts::parse_accelerator(GetParam().text);
  // A refused row ends here, so its modifiers value is never compared.
  if (GetParam().key == nullptr) {
    EXPECT_FALSE(parsed);
    return;
  }
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->modifiers, GetParam().modifiers);
  EXPECT_EQ(parsed->key, GetParam().key);
}

// Accepted rows cover aliases, letter case, spaces around tokens and a repeated modifier, which
// counts once. Refused rows include modifiers without a key, empty tokens and a second key.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseAcceleratorTest,
    ::testing::Values(AcceleratorCase{"ctrl+shift+k", kControl | kShift, "K"}, AcceleratorCase{" Ctrl + K ", kControl, "K"},
                      AcceleratorCase{"Control+Option+Up", kControl | kAlt, "UP"},
                      AcceleratorCase{"CmdOrCtrl+F12", kSuper, "F12"}, AcceleratorCase{"Command+Alt+Space", kSuper | kAlt, "SPACE"},
                      AcceleratorCase{"Super+ArrowLeft", kSuper, "LEFT"}, AcceleratorCase{"Shift+Shift+1", kShift, "1"},
                      AcceleratorCase{"K", 0, "K"}, AcceleratorCase{"Ctrl+Alt+down", kControl | kAlt, "DOWN"},
                      AcceleratorCase{"Ctrl+/", kControl, "/"}, AcceleratorCase{"Ctrl+Shift", 0, nullptr},
                      AcceleratorCase{"Ctrl++K", 0, nullptr}, AcceleratorCase{"Ctrl+K+J", 0, nullptr},
                      AcceleratorCase{"Ctrl+K+up", 0, nullptr}, AcceleratorCase{"K+Ctrl", 0, nullptr}, AcceleratorCase{"", 0, nullptr},
                      AcceleratorCase{"Ctrl", 0, nullptr}, AcceleratorCase{" K", 0, nullptr}, AcceleratorCase{"Ctrl+F25", 0, nullptr},
                      AcceleratorCase{"Ctrl+Hyper", 0, nullptr}, AcceleratorCase{"Ctrl+", 0, nullptr}));

TEST(ParseAcceleratorTest, EqualAcceleratorsCompareEqualWhateverTheirSpelling) {
  // The results are dereferenced unchecked, so these texts must parse.
  EXPECT_EQ(*shortcuts::parse_accelerator("ctrl+alt+k"), *shortcuts::parse_accelerator("Alt + Control + K"));
  EXPECT_NE(*shortcuts::parse_accelerator("ctrl+alt+k"), *shortcuts::parse_accelerator("ctrl+k"));
}

}  // namespace

/*
 * Checks that text bound for a log stays on one line, cannot steer a terminal and keeps to a
 * length limit. One table covers the escapes, and a separate test covers the cut.
 */
#include "text/log_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LogLineCase {
  std::string input;
  std::string shown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
void PrintTo(const LogLineCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.input); }

class LogLineTest : public ::testing::TestWithParam<LogLineCase> {};

TEST_P(LogLineTest, EscapesWhatCouldBreakTheLineOrDriveTheTerminal) {
  EXPECT_EQ(text::log_line(GetParam().input), GetParam().shown);
}

// Tabs and backslashes pass unchanged, so a written \n looks the same as an escaped newline. The
// text with a zero byte needs its length given, or it would end there.
INSTANTIATE_TEST_SUITE_P(
    Table, LogLineTest,
    ::testing::Values(
        LogLineCase{"[pipeline] chunk 3: «مرحبا» \t{\"rms\":0.5} \\n", "[pipeline] chunk 3: «مرحبا» \t{\"rms\":0.5} \\n"},
        LogLineCase{"ok\n[quorel] fatal: forged\r\n", "ok\\n[quorel] fatal: forged\\r\\n"},
        LogLineCase{"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        LogLineCase{std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        LogLineCase{"\u009b31m \u0085 \u00a0", "\\u009b31m \\u0085 \u00a0"},  // C1 controls; U+00A0 is none
        LogLineCase{"\xff\xc2 \xe3\x80", "\\xff\\xc2 \\xe3\\x80"}));               // not UTF-8

TEST(LogLineCutTest, LongTextIsCutAtACharacterBoundaryAndSaysHowLongItWas) {
  const std::string huge(10 << 20, 'x');
  EXPECT_EQ(text::log_line(huge), std::string(text::kMaxLogLineBytes, 'x') + " [cut: 10485760 bytes in all]");

  // Neither a character nor an escape is split at the limit.
  const std::string arabic = std::string(text::kMaxLogLineBytes - 1, 'x') + "م";
  // 4095 letters and a two-byte character make 4097 bytes, one over the limit of 4096, so the
  // whole character goes.
  EXPECT_EQ(text::log_line(arabic), std::string(text::kMaxLogLineBytes - 1, 'x') + " [cut: 4097 bytes in all]");
  const std::string escaped = std::string(text::kMaxLogLineBytes - 2, 'x') + "\x1b";
  // The input is only 4095 bytes, but its last byte needs four as \x1b: 4094 + 4 = 4098. The limit
  // applies to the escaped text, while the note counts the input.
  EXPECT_EQ(text::log_line(escaped), std::string(text::kMaxLogLineBytes - 2, 'x') + " [cut: 4095 bytes in all]");

  const std::string exact(text::kMaxLogLineBytes, 'x');
  EXPECT_EQ(text::log_line(exact), exact);
}

}  // namespace

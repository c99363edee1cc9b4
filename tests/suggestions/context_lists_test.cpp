/*
 * Checks the helpers that turn stored text and lists into the bulleted blocks of a prompt. Long
 * texts are cut to forty marked lines, and empty input gives a placeholder instead of an empty
 * block. Stored JSON is read leniently, with null standing in for text that does not parse.
 */
#include "suggestions/context_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "Line {first}{separator}...Line {last}{separator}".
std::string numbered_lines(int first, int last, const std::string& separator) {
  std::string lines;
  // The separator also follows the last line, so the text ends in a line break when the separator
  // has one.
  for (int n = first; n <= last; ++n) lines += "Line " + std::to_string(n) + separator;
  return lines;
}

// "- Line 1\n...\n- Line {last}".
std::string dashed_lines(int last) {
  std::string lines;
  for (int n = 1; n <= last; ++n) lines += (n > 1 ? "\n- Line " : "- Line ") + std::to_string(n);
  return lines;
}

struct BulletCase {
  std::string name;
  std::string text;
  std::string bullets;
};

TEST(BulletizeTest, KeepsFortyMarkedLines) {
  const std::vector<BulletCase> cases = {
      {"sixty lines give the first forty", numbered_lines(1, 60, "\n"), dashed_lines(40)},
      {"blank lines do not count towards the forty",
       "\n \n" + numbered_lines(1, 20, "\n\n\t\n") + numbered_lines(21, 45, "\n"), dashed_lines(40)},
      {"CRLF line ends", "Go\r\nSQL\r\n", "- Go\n- SQL"},
      {"own markers are kept, other lines are trimmed and marked",
       "  - Ships weekly \n\u2022 Owns on-call\n\u00A0Mentors juniors\u00A0",
       "- Ships weekly\n\u2022 Owns on-call\n- Mentors juniors"},
      {"a dash without a blank after it is still a marker", "-Terse", "-Terse"},
      {"blank text", " \n\u00A0\r\n ", "- (resume unavailable)"},
  };
  for (const BulletCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The second argument is the label that appears in the placeholder for blank text.
    EXPECT_EQ(suggestions::bulletize(c.text, "resume"), c.bullets);
  }
}

TEST(ContextListsTest, EmptyListsSayNone) {
  EXPECT_EQ(suggestions::format_list({}), "(none yet)");
  EXPECT_EQ(suggestions::format_list({{"Why Go?", "asked", "", "", ""}, {"Why not Rust?", "custom", "", "", ""}}),
            "- Why Go?\n- Why not Rust?");
  EXPECT_EQ(suggestions::format_string_list({}), "(none)");
  // An empty entry keeps its bullet; it is not dropped.
  EXPECT_EQ(suggestions::format_string_list({"Kafka", ""}), "- Kafka\n- ");
}

TEST(ContextListsTest, StoredJsonReadsAsNullUnlessItParses) {
  // The object comes back with a before b, so the value is parsed and written afresh, not passed
  // through as stored.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "null"},     {" null ", "null"}, {"{not json", "null"}, {"{\"b\":1,\"a\":[true]}", R"({"a":[true],"b":1})"},
      {" 3.5 ", "3.5"},
  };
  for (const auto& [stored, value] : cases) {
    SCOPED_TRACE(stored);
    EXPECT_EQ(suggestions::json_or_null(stored).dump(), value);
  }
}

}  // namespace

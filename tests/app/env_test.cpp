/*
 * Covers three steps of loading settings from .env files: listing the candidate paths, parsing one
 * file's text and putting the entries into the process environment. The loading tests write real
 * files to a temporary directory and check both the variables and the log. The parser and the path
 * list are tested without files, through their return values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/env_candidates.h"
#include "app/env_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  // The marker keeps a variable that is not set apart from one that is set to an empty string.
  return value == nullptr ? "<unset>" : value;
}

// Each test uses variables of its own, cleared before and after.
class EnvLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    // The environment belongs to the whole process and the tests reuse these names. A value left
    // behind would count as already set and win over the files of the next test.
    for (const char* name : {"QUOREL_T_A", "QUOREL_T_B", "QUOREL_T_C"}) unsetenv(name);
  }

  std::string load(const std::vector<fs::path>& candidates) {
    std::ostringstream log;
    app::load_env_files(candidates, log);
    return log.str();
  }

  TempDir dir;
};

TEST_F(EnvLoadingTest, EarliestFileWinsAndProcessEnvironmentWinsOverAll) {
  const fs::path first = dir.write("one/.env", "QUOREL_T_A=from-first\n");
  const fs::path second = dir.write("two/.env", "QUOREL_T_A=from-second\nQUOREL_T_B=from-second\nQUOREL_T_C=file\n");
  // This must come before loading, because a variable that already has a value is kept. The same
  // rule makes the earliest file win: the first file sets QUOREL_T_A, so the second can no longer
  // change it.
  setenv("QUOREL_T_C", "process", 1);

  const std::string log = load({first, second});

  EXPECT_EQ(env("QUOREL_T_A"), "from-first");
  EXPECT_EQ(env("QUOREL_T_B"), "from-second");
  EXPECT_EQ(env("QUOREL_T_C"), "process");
  EXPECT_EQ(log, "[quorel] Loaded environment from " + first.string() + "\n[quorel] Loaded environment from " +
                     second.string() + "\n");
}

TEST_F(EnvLoadingTest, MissingFilesAreSkippedSilentlyAndRepeatedOnesLoadTwice) {
  const fs::path file = dir.write(".env", "QUOREL_T_A=1\n");
  // The list is not stripped of repeats, so the same file is read and logged once for each
  // mention.
  const std::string log = load({dir.path() / "absent/.env", file, file});
  EXPECT_EQ(log, "[quorel] Loaded environment from " + file.string() + "\n[quorel] Loaded environment from " +
                     file.string() + "\n");
  EXPECT_EQ(load({dir.path() / "nothing-here"}), "");
}

TEST_F(EnvLoadingTest, MalformedFileIsReportedAndLoadingGoesOn) {
  // The first line is valid on its own. The variable must still stay unset, so entries may be
  // applied only after the whole file has parsed.
  const fs::path broken = dir.write("broken/.env", "QUOREL_T_A=set-before-the-fault\nthis line is not a pair\n");
  const fs::path good = dir.write("good/.env", "QUOREL_T_B=loaded\n");

  // The last candidate is a directory. It exists but cannot be read as a file, so it is reported
  // rather than skipped like a missing path.
  const std::string log = load({broken, good, dir.path()});

  EXPECT_EQ(log, "[quorel] Failed to load " + broken.string() + ": line 2: expected KEY=VALUE\n" +
                     "[quorel] Loaded environment from " + good.string() + "\n" + "[quorel] Failed to load " +
                     dir.path().string() + ": Is a directory\n");
  EXPECT_EQ(env("QUOREL_T_A"), "<unset>") << "a malformed file sets nothing";
  EXPECT_EQ(env("QUOREL_T_B"), "loaded");
}

// The entries count only while error is null; a row with an error leaves them empty.
struct ParseCase {
  const char* text;
  app::EnvEntries entries;
  const char* error = nullptr;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << ::testing::PrintToString(std::string(c.text)); }

class EnvParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(EnvParseTest, ReadsTheCommonFormat) {
  const ParseCase& c = GetParam();
  Result<app::EnvEntries> parsed = app::parse_env_text(c.text);
  if (c.error != nullptr) {
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error(), c.error);
  } else {
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(*parsed, c.entries);
  }
}

// An unquoted value ends at a # that follows a space, so the # in a#b stays. Single quotes keep
// backslashes and $ as written, double quotes resolve escapes, and a double-quoted value may span
// lines. An unterminated quote is reported at the line where it opened. The byte-order mark stands
// in a literal of its own because a following A or B would be read as another hex digit of the
// escape.
INSTANTIATE_TEST_SUITE_P(
    Table, EnvParseTest,
    ::testing::Values(
        ParseCase{"", {}},
        ParseCase{"# comment\n\n  \nA=1\r\n", {{"A", "1"}}},
        ParseCase{"export KEY = spaced value  # note\n", {{"KEY", "spaced value"}}},
        ParseCase{"URL=http://127.0.0.1:8080/a#b\n", {{"URL", "http://127.0.0.1:8080/a#b"}}},
        ParseCase{"EMPTY=\nNEXT=x", {{"EMPTY", ""}, {"NEXT", "x"}}},
        ParseCase{"S='raw \\n $HOME'\n", {{"S", "raw \\n $HOME"}}},
        ParseCase{"D=\"a\\nb \\\"q\\\" \\$x\" # c\n", {{"D", "a\nb \"q\" $x"}}},
        ParseCase{"M=\"line one\nline two\"\nN=2\n", {{"M", "line one\nline two"}, {"N", "2"}}},
        ParseCase{"KEY=a=b\n", {{"KEY", "a=b"}}},
        // A byte-order mark is skipped at the start of the file only.
        ParseCase{"\xEF\xBB\xBF" "A=1\n", {{"A", "1"}}},
        ParseCase{"\xEF\xBB\xBF" "# saved with a BOM\nA=1\n", {{"A", "1"}}},
        ParseCase{"A=1\n\xEF\xBB\xBF" "B=2\n", {}, "line 2: invalid variable name"},
        ParseCase{"A=1\nnot a pair\n", {}, "line 2: expected KEY=VALUE"},
        ParseCase{"1ABC=x\n", {}, "line 1: invalid variable name"},
        ParseCase{"=x\n", {}, "line 1: invalid variable name"},
        ParseCase{"Q=\"never closed\nA=1\n", {}, "line 1: unterminated quoted value"},
        ParseCase{"Q='open\n", {}, "line 1: unterminated quoted value"},
        ParseCase{"Q=\"done\" trailing\n", {}, "line 1: text after the closing quote"}));

// Path equality works element by element and ignores repeated separators, whereas strings check
// the exact spelling.
std::vector<std::string> as_text(const std::vector<fs::path>& paths) {
  std::vector<std::string> text;
  for (const auto& path : paths) text.push_back(path.string());
  return text;
}

TEST(EnvCandidatesTest, ListsTheFixedPathsThenThoseAroundTheExecutable) {
  // Without a known executable path, only the fixed relative paths remain.
  EXPECT_EQ(as_text(app::env_candidates(std::nullopt)), (std::vector<std::string>{"../.env", ".env", "src/.env"}));

  // The walk up starts in the executable's own directory, so /opt/quorel/bin/.env is listed twice.
  // The .. parts stay unresolved.
  EXPECT_EQ(as_text(app::env_candidates(fs::path("/opt/quorel/bin/quorel"))),
            (std::vector<std::string>{
                "../.env", ".env", "src/.env",
                "/opt/quorel/bin/.env", "/opt/quorel/bin/../Resources/.env", "/opt/quorel/bin/../Resources/_up_/.env",
                "/opt/quorel/bin/.env", "/opt/quorel/bin/Resources/.env",
                "/opt/quorel/.env", "/opt/quorel/Resources/.env",
                "/opt/.env", "/opt/Resources/.env",
                "/.env", "/Resources/.env"}));

  // Near the root the walk up stops early.
  EXPECT_EQ(as_text(app::env_candidates(fs::path("/bin/quorel"))),
            (std::vector<std::string>{"../.env", ".env", "src/.env", "/bin/.env", "/bin/../Resources/.env",
                                      "/bin/../Resources/_up_/.env", "/bin/.env", "/bin/Resources/.env", "/.env",
                                      "/Resources/.env"}));
}

}  // namespace

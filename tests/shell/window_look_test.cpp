#include "shell/window_look.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

using shell::Look;
using testing_support::TempDir;

TEST(WindowLookTest, OnlyTheExactWordOfALookIsRememberedAsIt) {
  const struct {
    const char* content;
    Look expected;
  } cases[] = {
      {"dark", Look::dark},  {"light", Look::light}, {"", Look::light},     {"dark\n", Look::light},
      {"Dark", Look::light}, {" dark", Look::light}, {"auto", Look::light}, {"darkdarkdarkdarkdark", Look::light},
  };
  for (const auto& c : cases) {
    TempDir data;
    data.write("window-look", c.content);
    EXPECT_EQ(shell::remembered_look(data.path()), c.expected) << '"' << c.content << '"';
  }
}

TEST(WindowLookTest, NothingReadableAtTheNameReadsAsLight) {
  TempDir data;
  EXPECT_EQ(shell::remembered_look(data.path()), Look::light);
  EXPECT_EQ(shell::remembered_look(data.path() / "missing-folder"), Look::light);
  std::filesystem::create_directory(data.path() / "window-look");
  EXPECT_EQ(shell::remembered_look(data.path()), Look::light);
}

TEST(WindowLookTest, TheLastLookRememberedIsTheOneRead) {
  TempDir data;
  for (const Look look : {Look::dark, Look::light, Look::dark}) {
    ASSERT_TRUE(shell::remember_look(data.path(), look));
    EXPECT_EQ(shell::remembered_look(data.path()), look);
  }
  EXPECT_FALSE(shell::remember_look(data.path() / "missing-folder", Look::dark));
}

}  // namespace

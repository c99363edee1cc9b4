/*
 * Checks the fixed table of shell operations that the main and overlay windows may call: its size,
 * that no entry repeats, and that names outside it are refused.
 */
#include "shell/shell_permissions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(ShellPermissionsTest, TheTableGrantsEachOperationOnce) {
  const auto granted = shell::granted_shell_operations();
  // A lone addition to the table or removal from it fails here until the count is changed too.
  EXPECT_EQ(granted.size(), 118u);
  EXPECT_EQ(std::set<std::string_view>(granted.begin(), granted.end()).size(), granted.size());
}

TEST(ShellPermissionsTest, BothWindowsMayCallExactlyTheSameOperations) {
  // Granted, refused and empty names are mixed, since this case compares the two windows and not
  // the answers themselves.
  for (const std::string_view operation : {"window:start_dragging", "event:listen", "app:version", "menu:popup",
                                           "window:minimize", "window:maximize", "window:set_fullscreen",
                                           "shell:open", "fs:read_file", ""}) {
    EXPECT_EQ(shell::is_shell_operation_allowed("main", operation), shell::is_shell_operation_allowed("overlay", operation))
        << operation;
  }
}

TEST(ShellPermissionsTest, OperationsOutsideTheTableAndUnknownWindowsAreRefused) {
  EXPECT_TRUE(shell::is_shell_operation_allowed("main", "window:start_dragging"));
  EXPECT_TRUE(shell::is_shell_operation_allowed("overlay", "window:set_always_on_top"));
  EXPECT_FALSE(shell::is_shell_operation_allowed("main", "window:minimize"));
  EXPECT_FALSE(shell::is_shell_operation_allowed("overlay", "window:minimize"));
  // Differs from the granted name by its capital letter alone, so names must match by case.
  EXPECT_FALSE(shell::is_shell_operation_allowed("main", "Window:start_dragging"));
  EXPECT_FALSE(shell::is_shell_operation_allowed("settings", "window:start_dragging"));
}

}  // namespace

#include "ipc/command_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace {

// The page's tests check every call they make against this file, so it must
// say exactly what the core accepts.
TEST(CommandTableTest, ThePageSeesTheCommandsTheCoreServes) {
  std::ifstream file(std::string(QUOREL_SOURCE_DIR) + "/ui/src/generated/command-table.json");
  const std::string committed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(committed, ipc::describe_command_table(ipc::command_table()))
      << "regenerate it: build/tools/dump_command_table > ui/src/generated/command-table.json";
}

TEST(CommandTableTest, NamesAreUnique) {
  std::set<std::string> names;
  for (const ipc::Command& command : ipc::command_table()) EXPECT_TRUE(names.insert(command.name).second) << command.name;
}

}  // namespace

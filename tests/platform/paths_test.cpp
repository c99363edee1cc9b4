/*
 * Checks where the platform functions place downloads and application data, and that private
 * folders and files end up open to their owner alone. The functions take their answers from
 * environment variables, so the fixture redirects those to a temporary folder before each test.
 * Tests then change variables or files between calls and expect the next call to see the change.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Points HOME and the XDG variables at a temporary folder for one test.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The XDG variables are cleared as well, or the settings of whoever runs the tests would
    // decide the results.
    environment.set("HOME", dir.path().string());
    environment.set("XDG_CONFIG_HOME", std::nullopt);
    environment.set("XDG_DATA_HOME", std::nullopt);
  }

  testing_support::TempDir dir;
  // Declared after dir, so it is destroyed first, while the folder its variables name still
  // exists.
  testing_support::ScopedEnvironment environment;
};

TEST_F(PathsTest, DownloadsFollowTheDesktopSettingOrDefaultToHome) {
  EXPECT_EQ(*platform::downloads_directory(), dir.path() / "Downloads");
  EXPECT_TRUE(fs::is_directory(dir.path() / "Downloads"));

  // Lies in .config because XDG_CONFIG_HOME is not set. The comment and the desktop entry must be
  // skipped, and $HOME expanded.
  dir.write(".config/user-dirs.dirs",
            "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            "XDG_DOWNLOAD_DIR=\"$HOME/T\u00e9l\u00e9chargements\"\n");
  EXPECT_EQ(*platform::downloads_directory(), dir.path() / "T\u00e9l\u00e9chargements");
  EXPECT_TRUE(fs::is_directory(dir.path() / "T\u00e9l\u00e9chargements"));

  unsetenv("HOME");
  EXPECT_EQ(platform::downloads_directory().error(), "HOME is not set");
}

TEST_F(PathsTest, TheDataDirectoryIsPrivateWhenCreated) {
  EXPECT_EQ(platform::data_directory("app.id"), dir.path() / ".local/share/app.id");
  // A relative value is treated as if the variable were not set.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(platform::data_directory("app.id"), dir.path() / ".local/share/app.id");
  setenv("XDG_DATA_HOME", (dir.path() / "xdg").c_str(), 1);
  const fs::path data = platform::data_directory("app.id");
  EXPECT_EQ(data, dir.path() / "xdg/app.id");

  ASSERT_TRUE(platform::create_private_directory(data));
  struct stat info {};
  ASSERT_EQ(stat(data.c_str(), &info), 0);
  // The mask drops the file type bits, which st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // One made earlier, more open, is tightened.
  fs::permissions(data, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  ASSERT_TRUE(platform::create_private_directory(data));
  ASSERT_EQ(stat(data.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(PathsTest, APrivateFileIsCreatedEmptyOrTightenedWithItsContentKept) {
  const fs::path file = dir.path() / "private.db";
  ASSERT_TRUE(platform::create_private_file(file));
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 0);

  std::ofstream(file) << "kept";
  // Opens the file to 0644, so the next call has something to tighten.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  ASSERT_TRUE(platform::create_private_file(file));
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The four bytes of "kept" show that the existing file was not truncated.
  EXPECT_EQ(info.st_size, 4);

  // A missing parent folder is a failure; it is not created on the way.
  EXPECT_FALSE(platform::create_private_file(dir.path() / "missing" / "x.db"));
}

}  // namespace

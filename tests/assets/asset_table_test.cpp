/*
 * Checks the asset table built into the program against the folder of page files. One test walks
 * the folder and compares key, bytes and MIME type, another tries near-miss keys, and the last
 * builds a one-entry table from broken data. find() gives an asset or null, and the bytes come
 * from a second call, contents(), which can fail with a message.
 */
#include "assets/asset_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kPageDir = QUOREL_PAGE_DIR;

std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AssetTableTest, EveryBuiltFileComesBackByteForByteWithItsType) {
  const std::map<std::string, std::string> kTypes = {
      {".html", "text/html"}, {".js", "text/javascript"}, {".css", "text/css"},
      {".woff2", "font/woff2"}, {".woff", "font/woff"},    {".png", "image/png"},
  };
  const assets::AssetTable& table = assets::embedded_assets();
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kPageDir)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // A key is the path below the page folder with forward slashes and one leading slash, so
    // js/app.js is looked up as "/js/app.js".
    const std::string key = std::string("/").append(fs::relative(entry.path(), kPageDir).generic_string());
    const assets::Asset* asset = table.find(key);
    ASSERT_NE(asset, nullptr) << key;
    Result<std::span<const std::uint8_t>> bytes = table.contents(*asset);
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), read_file(entry.path())) << key;
    // The slack of 64 leaves room for small files that grow when compressed: an empty file may
    // still take up to 63 bytes.
    EXPECT_LT(asset->compressed.size(), asset->size + 64) << key;
    auto type = kTypes.find(entry.path().extension().string());
    if (type != kTypes.end()) {
      EXPECT_EQ(asset->mime_type, type->second) << key;
    }
  }
  // Equal counts rule out table entries that no file in the folder accounts for.
  EXPECT_EQ(table.entries().size(), files);
  EXPECT_NE(table.find("/index.html"), nullptr);
}

TEST(AssetTableTest, OnlyExactKeysFindAnything) {
  const assets::AssetTable& table = assets::embedded_assets();
  for (const char* path : {"", "/", "index.html", "/index.html/", "/INDEX.HTML", "/./index.html", "/../index.html",
                           "/assets/../index.html", "/assets", "/assets/", "/index.html?x=1", "/index.html%00",
                           "/../../etc/passwd", "/favicon.ico"}) {
    EXPECT_EQ(table.find(path), nullptr) << path;
  }
}

TEST(AssetTableTest, ADamagedEntryIsReportedNotServed) {
  static const std::uint8_t kGarbage[] = {0xde, 0xad, 0xbe, 0xef};
  // The entry holds four bytes but claims a size of 10.
  const assets::AssetTable table({assets::Asset{"/x.js", "text/javascript", kGarbage, 10}});
  Result<std::span<const std::uint8_t>> bytes = table.contents(*table.find("/x.js"));
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error(), "asset /x.js is damaged");
}

}  // namespace

// AssetTable: the built page, stored Brotli-compressed inside the executable.
//
// A request path is looked up as an exact key ("/index.html",
// "/assets/index-1a2b3c4d.js"); nothing outside the table is ever served and
// nothing is read from the file system. Decompressed bytes are cached for the
// life of the table. Thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "runtime/main_thread_waits.h"

namespace assets {

struct Asset {
  std::string_view path;
  std::string_view mime_type;
  std::span<const std::uint8_t> compressed;
  std::size_t size = 0;  // decompressed
};

class AssetTable {
 public:
  explicit AssetTable(std::vector<Asset> entries);
  AssetTable(AssetTable&& other) noexcept;

  const std::vector<Asset>& entries() const { return entries_; }

  // The asset stored under exactly this path, or null.
  const Asset* find(std::string_view path) const;

  // The asset's original bytes; they stay valid as long as the table.
  Result<std::span<const std::uint8_t>> contents(const Asset& asset) const;

 private:
  std::vector<Asset> entries_;
  mutable runtime::MainThreadLock cache_mutex_{"the asset cache's lock"};
  mutable std::map<std::string_view, std::vector<std::uint8_t>> cache_;
};

// The page embedded at build time.
const AssetTable& embedded_assets();

}  // namespace assets

/*
 * Sorts the entries by path once so that find can search them by halves, and has contents
 * decompress an asset on its first request and answer later ones from a cache under a lock.
 */
#include "assets/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>

namespace assets {

AssetTable::AssetTable(std::vector<Asset> entries) : entries_(std::move(entries)) {
  std::sort(entries_.begin(), entries_.end(), [](const Asset& a, const Asset& b) { return a.path < b.path; });
}

AssetTable::AssetTable(AssetTable&& other) noexcept : entries_(std::move(other.entries_)) {
  std::lock_guard lock(other.cache_mutex_);
  cache_ = std::move(other.cache_);
}

const Asset* AssetTable::find(std::string_view path) const {
  auto found = std::lower_bound(entries_.begin(), entries_.end(), path,
                                [](const Asset& asset, std::string_view key) { return asset.path < key; });
  if (found == entries_.end() || found->path != path) return nullptr;
  return &*found;
}

Result<std::span<const std::uint8_t>> AssetTable::contents(const Asset& asset) const {
  std::lock_guard lock(cache_mutex_);
  auto cached = cache_.find(asset.path);
  if (cached != cache_.end()) return std::span<const std::uint8_t>(cached->second);

  std::vector<std::uint8_t> bytes(asset.size);
  std::size_t decoded_size = bytes.size();
  // decoded_size goes in as the room in the buffer and comes out as the bytes written, so data
  // shorter than the declared size fails too, not only longer data.
  const BrotliDecoderResult result =
      BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &decoded_size, bytes.data());
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != asset.size) {
    return error("asset " + std::string(asset.path) + " is damaged");
  }
  // A map's nodes stay where they are as others are added, so spans handed out earlier remain
  // valid.
  auto stored = cache_.emplace(asset.path, std::move(bytes)).first;
  return std::span<const std::uint8_t>(stored->second);
}

}  // namespace assets

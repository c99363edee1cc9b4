#include "platform/download_name.h"

#include <string>

namespace platform {
namespace {

constexpr int kMostCopies = 9999;

struct SplitName {
  std::string_view stem;
  std::string_view extension;  // with its dot; empty when there is none
};

SplitName split_extension(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest start of text of at most `bytes` bytes that ends where a
// character ends.
std::string_view cut_at_character(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && is_continuation_byte(text[end])) --end;
  return text.substr(0, end);
}

// stem + ending, the stem cut so that the whole is at most `limit` bytes;
// empty when no character of the stem would be left.
std::string with_cut_stem(std::string_view stem, std::string_view ending, std::size_t limit) {
  if (ending.size() >= limit) return {};
  const std::string_view kept = cut_at_character(stem, limit - ending.size());
  if (kept.empty() && !stem.empty()) return {};
  return std::string(kept).append(ending);
}

// The name with `marker` (" (2)", or nothing) before its extension, at most `limit` bytes.
std::string marked_name(std::string_view name, std::string_view marker, std::size_t limit) {
  const SplitName split = split_extension(name);
  std::string fitted = with_cut_stem(split.stem, std::string(marker).append(split.extension), limit);
  if (fitted.empty()) fitted = with_cut_stem(name, marker, limit);
  return fitted;
}

}  // namespace

std::string file_name_from_text(std::string_view text) {
  std::string name(text);
  for (char& c : name) {
    if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '-';
  }
  return name;
}

std::string plain_download_name(std::string_view suggested) {
  const std::size_t slash = suggested.find_last_of('/');
  std::string name = file_name_from_text(slash == std::string_view::npos ? suggested : suggested.substr(slash + 1));
  if (name.empty() || name == "." || name == "..") return "download";
  return name;
}

std::string fitted_file_name(std::string_view name, std::size_t limit) {
  if (name.size() <= limit) return std::string(name);
  return marked_name(name, "", limit);
}

Result<std::filesystem::path> unique_download_path(const std::filesystem::path& folder, std::string_view suggested,
                                                   const std::function<bool(const std::filesystem::path&)>& taken,
                                                   std::size_t limit) {
  const std::string name = plain_download_name(suggested);
  std::filesystem::path candidate = folder / fitted_file_name(name, limit);
  if (!taken(candidate)) return candidate;

  for (int copy = 2; copy <= kMostCopies; ++copy) {
    candidate = folder / marked_name(name, " (" + std::to_string(copy) + ")", limit);
    if (!taken(candidate)) return candidate;
  }
  return error("No free file name for " + name + " in " + folder.string());
}

}  // namespace platform

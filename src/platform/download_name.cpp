#include "platform/download_name.h"

#include <string>

namespace platform {
namespace {

constexpr int kMostCopies = 9999;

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

Result<std::filesystem::path> unique_download_path(const std::filesystem::path& folder, std::string_view suggested,
                                                   const std::function<bool(const std::filesystem::path&)>& taken) {
  const std::string name = plain_download_name(suggested);
  std::filesystem::path candidate = folder / name;
  if (!taken(candidate)) return candidate;

  const std::size_t dot = name.find_last_of('.');
  const bool has_extension = dot != std::string::npos && dot != 0;
  const std::string stem = has_extension ? name.substr(0, dot) : name;
  const std::string extension = has_extension ? name.substr(dot) : std::string();
  for (int copy = 2; copy <= kMostCopies; ++copy) {
    candidate = folder / (stem + " (" + std::to_string(copy) + ")" + extension);
    if (!taken(candidate)) return candidate;
  }
  return error("No free file name for " + name + " in " + folder.string());
}

}  // namespace platform

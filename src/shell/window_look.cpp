#include "shell/window_look.h"

#include <fstream>
#include <string>

#include "platform/file_replacement.h"

namespace shell {
namespace {

constexpr const char* kLookFileName = "window-look";
// Longer than either word, so that a longer file never reads as one.
constexpr std::size_t kMaxLookFileBytes = 16;

std::string_view name_of(Look look) { return look == Look::dark ? "dark" : "light"; }

}  // namespace

Rgb page_background(Look look) { return look == Look::dark ? kDarkPageBackground : kLightPageBackground; }

std::optional<Look> look_named(std::string_view name) {
  if (name == "light") return Look::light;
  if (name == "dark") return Look::dark;
  return std::nullopt;
}

Look remembered_look(const std::filesystem::path& data_directory) {
  std::ifstream file(data_directory / kLookFileName, std::ios::binary);
  if (!file) return Look::light;
  std::string text(kMaxLookFileBytes, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  return look_named(text).value_or(Look::light);
}

Result<void> remember_look(const std::filesystem::path& data_directory, Look look) {
  return platform::replace_file_with_bytes(data_directory / kLookFileName, name_of(look));
}

}  // namespace shell

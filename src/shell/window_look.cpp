#include "shell/window_look.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_replacement.h"

namespace shell {
namespace {

constexpr const char* kLookFileName = "window-look";
// Longer than either word, so that a longer file never reads as one.
constexpr std::size_t kMaxLookFileBytes = 16;

std::string_view name_of(Look look) { return look == Look::dark ? "dark" : "light"; }

// The first max_bytes of what descriptor reads, or nothing when a read fails.
std::optional<std::string> read_up_to(int descriptor, std::size_t max_bytes) {
  std::string text(max_bytes, '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t count = ::read(descriptor, text.data() + filled, text.size() - filled);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    filled += static_cast<std::size_t>(count);
  }
  text.resize(filled);
  return text;
}

// The first kMaxLookFileBytes of the regular file at path; nothing when it is
// missing, unreadable or anything but a regular file. A link is not followed
// and a pipe is not waited on, so that whatever is planted at the name cannot
// hold the main thread, which reads it before a window shows.
std::optional<std::string> read_look_file(const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  struct stat status {};
  std::optional<std::string> text;
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) text = read_up_to(descriptor, kMaxLookFileBytes);
  ::close(descriptor);
  return text;
}

}  // namespace

Rgb page_background(Look look) { return look == Look::dark ? kDarkPageBackground : kLightPageBackground; }

std::optional<Look> look_named(std::string_view name) {
  if (name == "light") return Look::light;
  if (name == "dark") return Look::dark;
  return std::nullopt;
}

Look remembered_look(const std::filesystem::path& data_directory) {
  const std::optional<std::string> text = read_look_file(data_directory / kLookFileName);
  return text ? look_named(*text).value_or(Look::light) : Look::light;
}

Result<void> remember_look(const std::filesystem::path& data_directory, Look look) {
  return platform::replace_file_with_bytes(data_directory / kLookFileName, name_of(look));
}

}  // namespace shell

#include "platform/download_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "platform/download_name.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string system_reason(int code) { return std::generic_category().message(code); }

// A new file at path, open for writing, with `size` bytes allocated; or
// minus the error number, leaving no file.
int open_new_file(const fs::path& path, std::uint64_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return -errno;
  const int failure = size == 0 ? 0 : posix_fallocate(fd, 0, static_cast<off_t>(size));
  if (failure == 0) return fd;
  close(fd);
  unlink(path.c_str());
  return -failure;
}

// 0 or the error number.
int copy_all(int input, int output) {
  std::array<char, 64 * 1024> chunk{};
  for (;;) {
    const ssize_t count = read(input, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno;
    if (count == 0) return 0;
    for (ssize_t written = 0; written < count;) {
      const ssize_t step = write(output, chunk.data() + written, static_cast<std::size_t>(count - written));
      if (step < 0 && errno == EINTR) continue;
      if (step < 0) return errno;
      written += step;
    }
  }
}

// source copied into a new file at target: 0, or the error number, leaving
// nothing at target.
int copy_into_new_file(const fs::path& source, const fs::path& target) {
  const int input = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (input < 0) return errno;
  struct stat info {};
  if (fstat(input, &info) != 0) {
    const int failure = errno;
    close(input);
    return failure;
  }
  const int output = open_new_file(target, static_cast<std::uint64_t>(info.st_size));
  if (output < 0) {
    close(input);
    return -output;
  }
  int failure = copy_all(input, output);
  if (close(output) != 0 && failure == 0) failure = errno;
  close(input);
  if (failure != 0) unlink(target.c_str());
  return failure;
}

// 0 once file lies at target, EEXIST when something else already did, else
// the error number.
int move_without_replacing(const fs::path& file, const fs::path& target) {
  if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int failure = errno;
  // Another file system, or one that cannot rename without replacing.
  if (failure != EXDEV && failure != EINVAL && failure != ENOSYS) return failure;
  const int copied = copy_into_new_file(file, target);
  if (copied == 0) unlink(file.c_str());
  return copied;
}

}  // namespace

Result<void> create_download_file(const fs::path& path, std::uint64_t size) {
  const int fd = open_new_file(path, size);
  if (fd < 0) return error(system_reason(-fd));
  if (close(fd) == 0) return {};
  const int failure = errno;
  unlink(path.c_str());
  return error(system_reason(failure));
}

std::size_t file_name_limit(const fs::path& folder) {
  const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : kFileNameBytes;
}

Result<fs::path> place_download(const fs::path& file, const fs::path& folder, std::string_view suggested) {
  std::optional<std::string> failure;
  const auto taken = [&](const fs::path& candidate) {
    const int code = move_without_replacing(file, candidate);
    if (code != 0 && code != EEXIST) failure = "Failed to create " + candidate.string() + ": " + system_reason(code);
    return code == EEXIST;
  };
  Result<fs::path> placed = unique_download_path(folder, suggested, taken, file_name_limit(folder));
  if (failure) return error(*failure);
  return placed;
}

}  // namespace platform

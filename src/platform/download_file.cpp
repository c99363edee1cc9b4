#include "platform/download_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {

Result<void> create_download_file(const std::filesystem::path& path, std::uint64_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return error(std::generic_category().message(errno));
  int failure = size == 0 ? 0 : posix_fallocate(fd, 0, static_cast<off_t>(size));
  if (close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0) return {};
  unlink(path.c_str());
  return error(std::generic_category().message(failure));
}

}  // namespace platform

/*
 * Replaces a file by filling a temporary one beside it and renaming that into place. Both public
 * functions go through replace_file, which owns the temporary file from creation to rename or
 * removal; they differ only in the callback that fills its descriptor. The callback writes but
 * must not close the descriptor, since replace_file closes it afterwards.
 */
#include "platform/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <functional>
#include <string>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string errno_text(int code) { return std::generic_category().message(code); }

Result<void> write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return error(errno_text(errno));
    }
    // write may take fewer bytes than asked: of 10 bytes with 4 taken, the next pass offers the
    // other 6.
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return {};
}

// fill writes the content into the new file's descriptor.
Result<void> replace_file(const fs::path& target, const std::function<Result<void>(int)>& fill) {
  // The same folder keeps both names on one file system, as rename cannot cross between two.
  std::string temporary = (target.parent_path() / ".quorel-XXXXXX").string();
  const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) return error(errno_text(errno));
  Result<void> written = fill(descriptor);
  // Closed whether or not fill succeeded; a close error counts only when nothing failed earlier,
  // and it prevents the rename.
  if (::close(descriptor) != 0 && written) written = error(errno_text(errno));
  if (written && ::rename(temporary.c_str(), target.c_str()) != 0) written = error(errno_text(errno));
  if (!written) ::unlink(temporary.c_str());
  return written;
}

Result<void> copy_from(int descriptor, const fs::path& source) {
  const int input = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (input < 0) return error(errno_text(errno));
  std::array<char, 64 * 1024> chunk{};
  Result<void> copied;
  for (;;) {
    const ssize_t count = ::read(input, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) copied = error(errno_text(errno));
    // At end of input, count is 0 and copied still holds success.
    if (count <= 0) break;
    copied = write_all(descriptor, std::string_view(chunk.data(), static_cast<std::size_t>(count)));
    if (!copied) break;
  }
  ::close(input);
  return copied;
}

}  // namespace

Result<void> replace_file_with_bytes(const fs::path& target, std::string_view bytes) {
  return replace_file(target, [&](int descriptor) { return write_all(descriptor, bytes); });
}

Result<void> replace_file_with_copy(const fs::path& target, const fs::path& source) {
  return replace_file(target, [&](int descriptor) { return copy_from(descriptor, source); });
}

}  // namespace platform

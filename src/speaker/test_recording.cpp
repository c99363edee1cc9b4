/*
 * Writing and reading both work through a descriptor that closes itself on every return. The
 * writer fills a temporary file, flushes and closes it, and renames it over the target only when
 * each step succeeded; otherwise it removes the temporary and reports the first failure. The
 * reader opens the path first and then checks type, size and header on what it opened, so the
 * checks and the bytes concern the same file.
 */
#include "speaker/test_recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace speaker {
namespace {

namespace fs = std::filesystem;

std::string system_text(int code) { return std::generic_category().message(code); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, so that a failing close is seen; the system's errno when it fails.
  int close() {
    const int result = ::close(fd_);
    // Forgotten even when the close failed, so the destructor cannot close a number that another
    // thread may have been given since.
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// 0 or the system's errno.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // write() may take fewer bytes than offered; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

std::uint16_t little_endian_16(std::string_view bytes, std::size_t at) {
  // Bytes 0x01 0x00 give 1 and 0x00 0x01 give 256. The casts keep a byte above 0x7F from being
  // sign-extended into the other half.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The 44-byte canonical header's markers and the PCM format tag.
bool has_pcm_wav_header(std::string_view bytes) {
  // The size test comes first because the later ones read at fixed offsets, up to byte 21.
  return bytes.size() >= 44 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE" &&
         bytes.substr(12, 4) == "fmt " && little_endian_16(bytes, 20) == 1;
}

}  // namespace

Result<void> write_test_recording(const fs::path& path, std::string_view wav) {
  const auto failed = [](int code) { return error("Failed to write test.wav: " + system_text(code)); };
  std::string hidden_name = ".";
  hidden_name += path.filename().string();
  hidden_name += ".XXXXXX";
  // Placed in the target's own directory, since rename() cannot cross file systems.
  std::string temporary = (path.parent_path() / hidden_name).string();
  // mkostemp() replaces the six X's inside temporary itself, so the later rename and unlink use
  // the real name.
  FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) return failed(errno);
  int failure = write_all(file.get(), wav);
  // Flushed before the rename, so that the final name does not come to stand for data that is not
  // yet on disk.
  if (failure == 0 && ::fsync(file.get()) != 0) failure = errno;
  // The close runs even after an earlier failure, but its error counts only when there was none
  // before.
  if (const int closing = file.close(); failure == 0) failure = closing;
  if (failure == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(temporary.c_str());
    return failed(failure);
  }
  return {};
}

Result<std::optional<std::string>> read_test_recording(const fs::path& path) {
  const auto failed = [](const std::string& reason) { return error("Failed to read test wav: " + reason); };
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return std::optional<std::string>();

  // Non-blocking, so that a planted pipe cannot hold the open.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return failed(system_text(errno));
  if (::fstat(file.get(), &status) != 0) return failed(system_text(errno));
  if (!S_ISREG(status.st_mode)) return failed("not a regular file");
  // Checked before the buffer is allocated, which bounds its size too.
  if (static_cast<std::uintmax_t>(status.st_size) > kMaxTestRecordingBytes) {
    return failed("larger than " + std::to_string(kMaxTestRecordingBytes) + " bytes");
  }

  // One byte more than fstat gave, to see a file that grew meanwhile.
  std::string bytes(static_cast<std::size_t>(status.st_size) + 1, '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return failed(system_text(errno));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  // With 100 bytes reported the buffer holds 101; filling all of them means the file grew. One
  // that shrank just ends the loop early.
  if (filled == bytes.size()) return failed("the file changed while it was read");
  bytes.resize(filled);
  if (!has_pcm_wav_header(bytes)) return failed("not a RIFF/WAVE PCM file");
  return std::optional<std::string>(std::move(bytes));
}

}  // namespace speaker

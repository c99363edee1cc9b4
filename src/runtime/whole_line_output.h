// Output that goes out a whole line at a time. Each thread's text for a
// stream gathers until its line ends and then leaves in one write, under one
// lock, so that lines that threads write at once never merge ("…waiting for
// frontend configDB: Opening …" and an empty line). A line's end is what lets
// it go: a flush writes nothing of a line not yet ended. A thread's text goes
// straight out, unheld, once its thread-local state is gone (while the thread
// ends, and on the main thread while the process exits).
//
// Thread-safe.
#pragma once

#include <mutex>
#include <streambuf>
#include <string>
#include <string_view>

namespace runtime {

class WholeLineBuffer final : public std::streambuf {
 public:
  // Writes to descriptor, which it does not own.
  explicit WholeLineBuffer(int descriptor) : descriptor_(descriptor) {}

 protected:
  int_type overflow(int_type character) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  // The calling thread's text not yet written, which holds no line end; null
  // once the thread's state is gone.
  std::string* pending();
  // Writes text under the write lock, in as few writes as the descriptor
  // allows; what it refuses is dropped.
  void write_out(std::string_view text);

  const int descriptor_;
  std::mutex write_mutex_;
};

// Makes std::cout and std::cerr write whole lines to standard output and
// standard error from now on. Call it before any other thread writes to them.
void write_whole_lines_to_standard_streams();

}  // namespace runtime

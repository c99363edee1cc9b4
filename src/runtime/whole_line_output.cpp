#include "runtime/whole_line_output.h"

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <map>

namespace runtime {

namespace {

// Set once the calling thread's ThreadText is destroyed. Trivially
// destructible and constant-initialised, so it stays readable to the
// thread's very end: the main thread's thread-locals go before the standard
// library's last flush of std::cout and before static objects that may still
// log.
thread_local bool thread_text_gone = false;

// The calling thread's text not yet written, by buffer.
struct ThreadText {
  ThreadText() = default;
  ThreadText(const ThreadText&) = delete;
  ThreadText& operator=(const ThreadText&) = delete;
  ~ThreadText() { thread_text_gone = true; }

  std::map<const WholeLineBuffer*, std::string> by_buffer;
};

}  // namespace

std::string* WholeLineBuffer::pending() {
  if (thread_text_gone) return nullptr;
  thread_local ThreadText text;
  return &text.by_buffer[this];
}

void WholeLineBuffer::write_out(std::string_view text) {
  std::lock_guard lock(write_mutex_);
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t count = ::write(descriptor_, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;  // nowhere to write to: the text is dropped, as a closed stream would
    written += static_cast<std::size_t>(count);
  }
}

WholeLineBuffer::int_type WholeLineBuffer::overflow(int_type character) {
  if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
  const char one = traits_type::to_char_type(character);
  xsputn(&one, 1);
  return character;
}

std::streamsize WholeLineBuffer::xsputn(const char* text, std::streamsize count) {
  const std::string_view added(text, static_cast<std::size_t>(count));
  std::string* held = pending();
  if (held == nullptr) {
    // The thread is ending and nothing of it can wait for a line's end.
    write_out(added);
    return count;
  }
  // What is held has no line end, so only the added text is searched: a long
  // line written in small pieces costs the pieces' length, not its square.
  const std::size_t last_end = added.rfind('\n');
  if (last_end == std::string_view::npos) {
    held->append(added);
    return count;
  }
  held->append(added.substr(0, last_end + 1));
  write_out(*held);
  held->assign(added.substr(last_end + 1));
  return count;
}

int WholeLineBuffer::sync() {
  // Every complete line left with the write that ended it.
  return 0;
}

void write_whole_lines_to_standard_streams() {
  // Never destroyed: the streams flush through them until the very end of
  // the process.
  static auto* const output = new WholeLineBuffer(STDOUT_FILENO);
  static auto* const errors = new WholeLineBuffer(STDERR_FILENO);
  std::cout.flush();
  std::cerr.flush();
  std::cout.rdbuf(output);
  std::cerr.rdbuf(errors);
}

}  // namespace runtime

#include "runtime/whole_line_output.h"

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <map>

namespace runtime {

std::string& WholeLineBuffer::pending() {
  thread_local std::map<const WholeLineBuffer*, std::string> by_buffer;
  return by_buffer[this];
}

void WholeLineBuffer::write_complete_lines() {
  std::string& text = pending();
  const std::size_t end = text.rfind('\n');
  if (end == std::string::npos) return;
  std::lock_guard lock(write_mutex_);
  for (std::size_t written = 0; written <= end;) {
    const ssize_t count = ::write(descriptor_, text.data() + written, end + 1 - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;  // nowhere to write to: the lines are dropped, as a closed stream would
    written += static_cast<std::size_t>(count);
  }
  text.erase(0, end + 1);
}

WholeLineBuffer::int_type WholeLineBuffer::overflow(int_type character) {
  if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
  const char one = traits_type::to_char_type(character);
  xsputn(&one, 1);
  return character;
}

std::streamsize WholeLineBuffer::xsputn(const char* text, std::streamsize count) {
  pending().append(text, static_cast<std::size_t>(count));
  write_complete_lines();
  return count;
}

int WholeLineBuffer::sync() {
  write_complete_lines();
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

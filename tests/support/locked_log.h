// LockedLog: an output stream that one thread writes while the test reads it.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>

#include "support/eventually.h"

namespace testing_support {

class LockedLog {
 public:
  std::ostream& stream() { return stream_; }

  std::string text() {
    std::lock_guard lock(buffer_.mutex);
    return buffer_.text;
  }

  std::size_t count(const std::string& needle) {
    const std::string all = text();
    std::size_t found = 0;
    for (std::size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1)) ++found;
    return found;
  }

  // Waits until needle has been written at least times times; false after a
  // generous limit, so that a fault fails the case instead of hanging it.
  bool wait_for(const std::string& needle, std::size_t times = 1) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (count(needle) < times) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

 private:
  struct Buffer final : std::streambuf {
    std::mutex mutex;
    std::string text;
    int_type overflow(int_type c) override {
      if (c != traits_type::eof()) {
        std::lock_guard lock(mutex);
        text.push_back(traits_type::to_char_type(c));
      }
      return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
      std::lock_guard lock(mutex);
      text.append(s, static_cast<std::size_t>(n));
      return n;
    }
  };

  Buffer buffer_;
  std::ostream stream_{&buffer_};
};

}  // namespace testing_support

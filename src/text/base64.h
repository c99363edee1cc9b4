// Standard base64 (RFC 4648): the "A-Z a-z 0-9 + /" alphabet, the last group
// of four completed with "=", no line breaks. Written here rather than taken
// from a library so that its output is exactly this form. Thread-safe; one
// Base64Writer belongs to one thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// 4 x ceil(bytes.size() / 3) characters.
std::string base64_encode(std::string_view bytes);

// The base64 text of bytes handed over in pieces, the same text as
// base64_encode of the pieces joined, without ever holding them joined.
class Base64Writer {
 public:
  // expected_bytes only sizes the text's room in advance.
  explicit Base64Writer(std::size_t expected_bytes = 0);

  void append(std::string_view bytes);

  // The whole text; the writer is spent.
  std::string finish() &&;

 private:
  std::string text_;
  unsigned char pending_[2] = {0, 0};  // bytes of an incomplete group, at most two
  std::size_t pending_count_ = 0;
};

}  // namespace text

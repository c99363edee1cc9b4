#include "text/log_line.h"

#include <cstdio>

#include "text/utf8.h"

namespace text {
namespace {

// How the character or stray byte at text[at] is written; length receives the
// number of bytes of text it stands for.
std::string_view shown(std::string_view text, std::size_t at, std::size_t& length, char (&buffer)[8]) {
  const auto byte = static_cast<unsigned char>(text[at]);
  length = utf8_sequence_length(text, at);
  const bool stray_byte = length == 0;
  if (stray_byte) length = 1;
  if (byte == '\n') return "\\n";
  if (byte == '\r') return "\\r";
  if (stray_byte || (byte < 0x20 && byte != '\t') || byte == 0x7F) {
    std::snprintf(buffer, sizeof buffer, "\\x%02x", byte);
    return buffer;
  }
  if (byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {  // C1: U+0080 to U+009F
    std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(decode_utf8(text, at, length)));
    return buffer;
  }
  return text.substr(at, length);
}

}  // namespace

std::string log_line(std::string_view text) {
  std::string line;
  char buffer[8];
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length = 0;
    const std::string_view piece = shown(text, at, length, buffer);
    if (line.size() + piece.size() > kMaxLogLineBytes) break;
    line += piece;
    at += length;
  }
  if (at < text.size()) {
    line += " [cut: ";
    line += std::to_string(text.size());
    line += " bytes in all]";
  }
  return line;
}

}  // namespace text

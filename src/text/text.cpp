#include "text/text.h"

#include <cstdint>

namespace text {
namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the character at the start of text; length 0 when it is not valid UTF-8.
char32_t decode_first(std::string_view text, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  length = 0;
  if (text.empty()) return 0;
  const unsigned char lead = byte(0);
  std::size_t size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (size == 0 || size > text.size()) return 0;
  char32_t code = size == 1 ? lead : lead & (0x7F >> size);
  for (std::size_t i = 1; i < size; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  length = size;
  return code;
}

// Decodes the character that ends text; length 0 when it is not valid UTF-8.
char32_t decode_last(std::string_view text, std::size_t& length) {
  std::size_t start = text.size();
  for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
    start = text.size() - back;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
  }
  const char32_t code = decode_first(text.substr(start), length);
  if (start + length != text.size()) length = 0;
  return code;
}

}  // namespace

std::string_view trim(std::string_view text) {
  std::size_t length = 0;
  while (!text.empty()) {
    const char32_t c = decode_first(text, length);
    if (length == 0 || !is_white_space(c)) break;
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    const char32_t c = decode_last(text, length);
    if (length == 0 || !is_white_space(c)) break;
    text.remove_suffix(length);
  }
  return text;
}

bool is_blank(std::string_view text) { return trim(text).empty(); }

std::string ascii_lowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string bullet_lines(const std::vector<std::string>& items) {
  std::string lines;
  for (const std::string& item : items) {
    if (!lines.empty()) lines += '\n';
    lines += "\u2022 ";
    lines += item;
  }
  return lines;
}

}  // namespace text

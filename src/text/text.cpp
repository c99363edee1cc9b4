/*
 * Trims UTF-8 text, tests it for blankness, changes ASCII case and builds bulleted lists. Trimming
 * decodes one character at a time from each end and stops at the first that is not white space or
 * does not decode; the blank test is built on it. A trimmed view points into the caller's text, so
 * it must not outlive that text.
 */
#include "text/text.h"

#include <cstdint>

#include "text/utf8.h"

namespace text {
namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the character at the start of text; length 0 when it is not valid UTF-8.
char32_t decode_first(std::string_view text, std::size_t& length) {
  length = text.empty() ? 0 : utf8_sequence_length(text, 0);
  return length == 0 ? 0 : decode_utf8(text, 0, length);
}

// Decodes the character that ends text; length 0 when it is not valid UTF-8.
char32_t decode_last(std::string_view text, std::size_t& length) {
  // Steps back over continuation bytes (10xxxxxx) to a lead byte, four bytes at most, the longest
  // UTF-8 sequence. For "a" followed by E2 80 83 it passes 83 and 80 and stops at E2.
  std::size_t start = text.size();
  for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
    start = text.size() - back;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
  }
  const char32_t code = decode_first(text.substr(start), length);
  // The sequence found must reach the end of text. In "a" followed by a lone 0x80 it is the "a",
  // which ends one byte short, so the last character counts as invalid and trimming stops.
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
  // Safe to do byte by byte: in UTF-8 the bytes of a multi-byte character are 0x80 or above, so
  // none falls within A to Z.
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string ascii_uppercase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string bullet_lines(const std::vector<std::string>& items) {
  std::string lines;
  for (const std::string& item : items) {
    // An empty first item still leaves its bullet in lines, so this test separates the second item
    // from it.
    if (!lines.empty()) lines += '\n';
    lines += "\u2022 ";
    lines += item;
  }
  return lines;
}

}  // namespace text

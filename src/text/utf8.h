// UTF-8 sequences, checked strictly: no overlong forms, no surrogates, nothing
// beyond U+10FFFF.
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

// The length of the valid UTF-8 sequence that starts at text[at], or 0 when
// the bytes there do not form one. Inline: the JSON reader and writer call it
// for every non-ASCII character.
inline std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const auto continuation = [&](std::size_t k) { return at + k < text.size() && (byte(k) & 0xC0) == 0x80; };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && byte(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;  // overlong
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

// True when every byte of text belongs to a valid sequence.
bool is_valid_utf8(std::string_view text);

// The code point of the valid sequence of the given length at text[at].
char32_t decode_utf8(std::string_view text, std::size_t at, std::size_t length);

}  // namespace text

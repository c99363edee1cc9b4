// Skipping the bytes of a JSON string that need no attention, eight at a
// time: the reader and the writer spend most of their time in long strings
// (transcripts, resumes), most of whose bytes are plain ASCII.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace json {

// Whether any of the eight bytes in word is a control character, a quote, a
// backslash or a byte of a multi-byte character: the bytes a string reader or
// writer must look at one by one.
inline bool needs_attention(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const auto has_zero_byte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  const std::uint64_t below_space = (word - kOnes * 0x20) & ~word & kHighs;
  return (below_space | has_zero_byte(word ^ (kOnes * '"')) | has_zero_byte(word ^ (kOnes * '\\')) |
          (word & kHighs)) != 0;
}

// The first position at or after from where fewer than eight bytes are left
// or the next eight include one that needs attention.
inline std::size_t skip_plain_ascii(std::string_view text, std::size_t from) {
  while (from + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + from, sizeof word);
    if (needs_attention(word)) break;
    from += 8;
  }
  return from;
}

}  // namespace json

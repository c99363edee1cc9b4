/*
 * Encodes bytes as base64 three at a time, each group giving four characters. Base64Writer carries
 * up to two leftover bytes from one append to the next, so where the pieces are cut does not
 * affect the text, and finish pads what remains. base64_encode is the same writer given one piece.
 */
#include "text/base64.h"

#include <cstdint>
#include <utility>

namespace text {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Rounds up to whole groups: 4 bytes give (4 + 2) / 3 = 2 groups, so 8 characters.
std::size_t text_length(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

void put_group(char* out, std::uint32_t b0, std::uint32_t b1, std::uint32_t b2) {
  const std::uint32_t group = b0 << 16 | b1 << 8 | b2;
  out[0] = kAlphabet[group >> 18];
  out[1] = kAlphabet[(group >> 12) & 0x3F];
  out[2] = kAlphabet[(group >> 6) & 0x3F];
  out[3] = kAlphabet[group & 0x3F];
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  Base64Writer writer(bytes.size());
  writer.append(bytes);
  return std::move(writer).finish();
}

Base64Writer::Base64Writer(std::size_t expected_bytes) { text_.reserve(text_length(expected_bytes)); }

void Base64Writer::append(std::string_view bytes) {
  // Read as unsigned, since a negative char would spread its sign bits over the whole group.
  const auto* next = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = next + bytes.size();
  // Bytes left from the last call come first: they are topped up to a full group before whole
  // groups are read straight from the input.
  while (pending_count_ > 0 && pending_count_ < 3 && next != end) {
    if (pending_count_ == 2) {
      const std::size_t at = text_.size();
      text_.resize(at + 4);
      put_group(text_.data() + at, pending_[0], pending_[1], *next++);
      pending_count_ = 0;
    } else {
      pending_[pending_count_++] = *next++;
    }
  }
  const auto groups = static_cast<std::size_t>(end - next) / 3;
  std::size_t at = text_.size();
  text_.resize(at + 4 * groups);
  for (std::size_t g = 0; g < groups; ++g, next += 3, at += 4) put_group(text_.data() + at, next[0], next[1], next[2]);
  while (next != end) pending_[pending_count_++] = *next++;
}

std::string Base64Writer::finish() && {
  // One leftover byte gives two characters and "==", two give three and "=". The single byte "A"
  // (0x41) makes the group 0x410000, whose top two sextets are both 16, so the text is "QQ==".
  if (pending_count_ > 0) {
    const std::size_t at = text_.size();
    text_.resize(at + 4, '=');
    char group[4];
    put_group(group, pending_[0], pending_count_ == 2 ? pending_[1] : 0, 0);
    text_[at] = group[0];
    text_[at + 1] = group[1];
    if (pending_count_ == 2) text_[at + 2] = group[2];
  }
  return std::move(text_);
}

}  // namespace text

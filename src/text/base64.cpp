#include "text/base64.h"

#include <cstddef>
#include <cstdint>

namespace text {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::uint32_t byte_at(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  char* next = out.data();
  std::size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    const std::uint32_t group = byte_at(bytes, at) << 16 | byte_at(bytes, at + 1) << 8 | byte_at(bytes, at + 2);
    *next++ = kAlphabet[group >> 18];
    *next++ = kAlphabet[(group >> 12) & 0x3F];
    *next++ = kAlphabet[(group >> 6) & 0x3F];
    *next++ = kAlphabet[group & 0x3F];
  }
  const std::size_t left = bytes.size() - at;
  if (left == 0) return out;
  const std::uint32_t group = byte_at(bytes, at) << 16 | (left == 2 ? byte_at(bytes, at + 1) << 8 : 0);
  next[0] = kAlphabet[group >> 18];
  next[1] = kAlphabet[(group >> 12) & 0x3F];
  if (left == 2) next[2] = kAlphabet[(group >> 6) & 0x3F];
  return out;
}

}  // namespace text

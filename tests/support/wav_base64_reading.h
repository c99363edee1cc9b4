// Reading back the base64 WAV texts that system-audio capture delivers, by a
// path of the tests' own: base64 decoded by a table, the 44-byte PCM header
// read field by field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Nothing for text that is not standard padded base64.
inline std::optional<std::string> decode_base64(std::string_view text) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); at += 4) {
    std::uint32_t group = 0;
    int padding = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[at + k];
      std::uint32_t value = 0;
      if (c == '=' && at + 4 == text.size() && k >= 2) {
        ++padding;
      } else {
        const std::size_t found = kAlphabet.find(c);
        if (found == std::string_view::npos || padding > 0) return std::nullopt;
        value = static_cast<std::uint32_t>(found);
      }
      group = group << 6 | value;
    }
    bytes.push_back(static_cast<char>(group >> 16));
    if (padding < 2) bytes.push_back(static_cast<char>((group >> 8) & 0xFF));
    if (padding < 1) bytes.push_back(static_cast<char>(group & 0xFF));
  }
  return bytes;
}

struct DecodedWav {
  std::uint32_t sample_rate = 0;
  std::vector<std::int16_t> samples;
};

// Nothing unless the text is base64 of a 16-bit mono PCM WAV whose sizes
// agree with its length.
inline std::optional<DecodedWav> decode_wav_base64(std::string_view text) {
  const std::optional<std::string> bytes = decode_base64(text);
  if (!bytes || bytes->size() < 44) return std::nullopt;
  const auto u32 = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>((*bytes)[at + k]);
    return value;
  };
  const auto u16 = [&](std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>((*bytes)[at]) |
                                      static_cast<unsigned char>((*bytes)[at + 1]) << 8);
  };
  if (bytes->compare(0, 4, "RIFF") != 0 || bytes->compare(8, 8, "WAVEfmt ") != 0 ||
      bytes->compare(36, 4, "data") != 0) {
    return std::nullopt;
  }
  const std::uint32_t rate = u32(24);
  if (u32(4) != bytes->size() - 8 || u32(16) != 16 || u16(20) != 1 || u16(22) != 1 || u32(28) != rate * 2 ||
      u16(32) != 2 || u16(34) != 16 || u32(40) != bytes->size() - 44) {
    return std::nullopt;
  }
  DecodedWav wav{rate, {}};
  for (std::size_t at = 44; at + 1 < bytes->size(); at += 2) wav.samples.push_back(static_cast<std::int16_t>(u16(at)));
  return wav;
}

}  // namespace testing_support

#include "text/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace {

struct Base64Case {
  std::string bytes;
  const char* text;
};

TEST(Base64Test, EncodesTheStandardVectorsAndEveryByte) {
  // RFC 4648's vectors cover each length of the last group; the rest put
  // every bit of a group in play, up to the alphabet's last two characters.
  const Base64Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xff\xfe\x00", 3), "//4A"},
      {std::string("\xfb\xff", 2), "+/8="},
      {std::string("\x00", 1), "AA=="},
  };
  for (const Base64Case& c : cases) EXPECT_EQ(text::base64_encode(c.bytes), c.text) << "bytes: " << c.bytes.size();
}

TEST(Base64Test, AWriterGivenPiecesWritesTheTextOfThemJoined) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  const std::string whole = text::base64_encode(bytes);
  // Every split into three pieces whose first two ends fall in the first 8 bytes,
  // so that each count of bytes left over from a piece is carried into the next.
  for (std::size_t first = 0; first <= 8; ++first) {
    for (std::size_t second = first; second <= 8; ++second) {
      text::Base64Writer writer(1);
      writer.append(std::string_view(bytes).substr(0, first));
      writer.append(std::string_view(bytes).substr(first, second - first));
      writer.append(std::string_view(bytes).substr(second));
      EXPECT_EQ(std::move(writer).finish(), whole) << first << ", " << second;
    }
  }
  for (std::size_t length : {1, 2, 3, 4, 5}) {
    text::Base64Writer writer;
    for (std::size_t at = 0; at < length; ++at) writer.append(bytes.substr(at, 1));
    EXPECT_EQ(std::move(writer).finish(), text::base64_encode(bytes.substr(0, length))) << length;
  }
}

}  // namespace

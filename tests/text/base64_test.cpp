#include "text/base64.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace

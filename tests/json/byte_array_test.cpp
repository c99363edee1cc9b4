// Byte arrays read from JSON text take a quick path of their own; they must
// give what reading the same array element by element from a parsed value
// gives, values and error texts alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/codec.h"
#include "json/text_source.h"
#include "json/value_source.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string shown(const Bytes& bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) text += std::to_string(byte) + ",";
  return text;
}

// The bytes as "b,b,...," or the reader's error text.
std::string read_text(const std::string& text) {
  try {
    json::TextSource source(text);
    Bytes bytes = json::Codec<Bytes>::read(source);
    source.finish();
    return shown(bytes);
  } catch (const json::ReadError& failure) {
    return failure.what();
  }
}

std::string read_value(const std::string& text) {
  const nlohmann::json value = nlohmann::json::parse(text);
  try {
    json::ValueSource source(value);
    return shown(json::Codec<Bytes>::read(source));
  } catch (const json::ReadError& failure) {
    return failure.what();
  }
}

struct ByteCase {
  const char* text;
  const char* expected;
};

void PrintTo(const ByteCase& c, std::ostream* out) { *out << c.text; }

class ByteArrayTest : public ::testing::TestWithParam<ByteCase> {};

TEST_P(ByteArrayTest, TextAndValueAgree) {
  EXPECT_EQ(read_text(GetParam().text), GetParam().expected);
  EXPECT_EQ(read_value(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ByteArrayTest,
    ::testing::Values(ByteCase{"[]", ""}, ByteCase{"[0,255,7]", "0,255,7,"}, ByteCase{" [ 9 ,\n10\t] ", "9,10,"},
                      ByteCase{"[-0]", "0,"},
                      ByteCase{"[256]", "invalid value: integer `256`, expected u8"},
                      ByteCase{"[1000]", "invalid value: integer `1000`, expected u8"},
                      ByteCase{"[1, 2,300]", "invalid value: integer `300`, expected u8"},
                      ByteCase{"[-1]", "invalid value: integer `-1`, expected u8"},
                      ByteCase{"[2.5]", "invalid type: floating point `2.5`, expected u8"},
                      ByteCase{"[1e2]", "invalid type: floating point `100.0`, expected u8"},
                      ByteCase{"[\"1\"]", "invalid type: string \"1\", expected u8"},
                      ByteCase{"[null]", "invalid type: null, expected u8"},
                      ByteCase{"{}", "invalid type: map, expected a sequence"},
                      ByteCase{"\"abc\"", "invalid type: string \"abc\", expected a sequence"}));

// What only text can hold: the quick path must not let malformed numbers by.
TEST(ByteArrayTextTest, MalformedNumbersAreRefused) {
  EXPECT_EQ(read_text("[01]"), "invalid number");
  EXPECT_EQ(read_text("[1,]"), "trailing comma");
  EXPECT_EQ(read_text("[1 2]"), "expected `,` or `]`");
  EXPECT_EQ(read_text("[12"), "EOF while parsing a list");
}

// Skipping takes the same quick path over leading integers; what follows them
// must still be checked.
TEST(ByteArrayTextTest, SkippingAnArrayChecksWhatFollowsItsIntegers) {
  const auto skipped = [](const std::string& text) -> std::string {
    try {
      json::TextSource source(text);
      source.skip_value();
      source.finish();
      return "ok";
    } catch (const json::ReadError& failure) {
      return failure.what();
    }
  };
  EXPECT_EQ(skipped(R"([1, 2 ,3.5,{"a":[4,5]},12345678901234567890123])"), "ok");
  EXPECT_EQ(skipped("[1,2,01]"), "invalid number");
  EXPECT_EQ(skipped("[1,2,]"), "trailing comma");
  EXPECT_EQ(skipped("[1,2 3]"), "expected `,` or `]`");
  EXPECT_EQ(skipped("[1,2,1" + std::string(400, '0') + "]"), "number out of range");
}

}  // namespace

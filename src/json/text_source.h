// TextSource: a strict reader of JSON text (RFC 8259).
//
// Rejects what a lenient parser lets through: comments, trailing commas,
// single quotes, control characters and invalid UTF-8 inside strings, lone
// surrogates, leading zeros and nesting beyond kMaxDepth. Errors carry the
// line and column of the last character read.
#pragma once

#include <string_view>
#include <vector>

#include "json/source.h"

namespace json {

class TextSource final : public Source {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}

  Kind peek() override;
  void read_null() override;
  bool read_bool() override;
  Number read_number() override;
  std::string read_string() override;
  void begin_array() override;
  bool next_item() override;
  void begin_object() override;
  bool next_key(std::string& key) override;
  void skip_value() override;
  std::vector<std::uint8_t> read_byte_array() override;
  std::string where() const override;

  // Fails unless only white space follows the value just read.
  void finish();

  // The index in the text of the next character to read; after peek(), the
  // first character of the next value.
  std::size_t offset() const { return pos_; }

 private:
  [[noreturn]] void fail(const std::string& message) const;
  void skip_whitespace();
  // Moves past the number that starts at pos_, checking its form; true when
  // it has neither fraction nor exponent. REQUIRES: peek() gave Kind::Number.
  bool scan_number();
  // Right after an array opens: passes over its leading elements that are
  // plain integers (no sign, fraction or exponent; at most 19 digits), adding
  // each to bytes when given, where only values up to 255 are taken. Stops
  // before the first element it does not take; the general path reads on from
  // there. This is how a file's bytes, sent as numbers, stay quick to read.
  void pass_integer_run(std::vector<std::uint8_t>* bytes);
  char next_significant(const char* eof_message);
  void expect_literal(std::string_view literal, const char* message);
  void enter();
  // Moves past the separator to the next element of the open container;
  // false once close ends it.
  bool step_to_next_element(char close, const char* eof_message, const char* separator_message);
  void parse_string_into(std::string& out);
  void append_escape(std::string& out);
  unsigned read_hex4();

  std::string_view text_;
  std::size_t pos_ = 0;
  // One entry per open container: whether its first element is still to come.
  std::vector<bool> awaiting_first_;
};

}  // namespace json

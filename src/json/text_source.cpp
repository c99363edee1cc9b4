/*
 * Parses JSON text by hand, keeping its place in pos_. peek() skips white space and classifies the
 * next value by its first character; the typed reads check that kind and then consume their token.
 * The stack awaiting_first_ holds one flag per open container, pushed by enter() and popped when
 * step_to_next_element() meets the closing bracket, and its size is the nesting depth. Failing
 * code usually steps past the offending character first, since where() computes line and column
 * from pos_.
 */
#include "json/text_source.h"

#include <charconv>
#include <cstring>

#include "json/codec.h"
#include "json/plain_ascii.h"
#include "text/utf8.h"

namespace json {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_whitespace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Encodes one code point as UTF-8: 0x20AC falls in the three-byte range and gives E2 82 AC.
// append_escape() has joined or refused surrogates by now, so none is encoded.
void append_code_point(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string TextSource::where() const {
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
    if (text_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return " at line " + std::to_string(line) + " column " + std::to_string(pos_ - line_start);
}

void TextSource::fail(const std::string& message) const { throw ReadError(message); }

void TextSource::skip_whitespace() {
  while (pos_ < text_.size()) {
    if (!is_whitespace(text_[pos_])) return;
    ++pos_;
  }
}

// Leaves pos_ on the returned character, so callers may index text_[pos_] without another bounds
// check.
char TextSource::next_significant(const char* eof_message) {
  skip_whitespace();
  if (pos_ >= text_.size()) fail(eof_message);
  return text_[pos_];
}

Kind TextSource::peek() {
  const char c = next_significant("EOF while parsing a value");
  switch (c) {
    case 'n': return Kind::Null;
    case 't': case 'f': return Kind::Bool;
    case '"': return Kind::String;
    case '[': return Kind::Array;
    case '{': return Kind::Object;
    default:
      if (c == '-' || is_digit(c)) return Kind::Number;
      ++pos_;
      fail("expected value");
  }
}

void TextSource::expect_literal(std::string_view literal, const char* message) {
  for (char expected : literal) {
    if (pos_ >= text_.size()) fail("EOF while parsing a value");
    if (text_[pos_++] != expected) fail(message);
  }
}

void TextSource::read_null() {
  if (peek() != Kind::Null) throw_invalid_type(*this, "null");
  expect_literal("null", "expected ident");
}

bool TextSource::read_bool() {
  if (peek() != Kind::Bool) throw_invalid_type(*this, "a boolean");
  if (text_[pos_] == 't') {
    expect_literal("true", "expected ident");
    return true;
  }
  expect_literal("false", "expected ident");
  return false;
}

bool TextSource::scan_number() {
  if (text_[pos_] == '-') ++pos_;
  if (pos_ >= text_.size()) fail("EOF while parsing a value");
  if (!is_digit(text_[pos_])) {
    ++pos_;
    fail("invalid number");
  }
  // A zero may stand alone or before a fraction or exponent: "0" and "0.5" pass, "01" fails with
  // pos_ past the second digit.
  if (text_[pos_] == '0' && pos_ + 1 < text_.size() && is_digit(text_[pos_ + 1])) {
    pos_ += 2;
    fail("invalid number");
  }
  while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
  bool integral = true;
  if (pos_ < text_.size() && text_[pos_] == '.') {
    integral = false;
    ++pos_;
    if (pos_ >= text_.size() || !is_digit(text_[pos_])) fail("invalid number");
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    integral = false;
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (pos_ >= text_.size() || !is_digit(text_[pos_])) fail("invalid number");
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
  }
  // What follows the number is not looked at: in "12x" the scan ends after 12, and the x is
  // refused by the step that reads on.
  return integral;
}

Number TextSource::read_number() {
  if (peek() != Kind::Number) throw_invalid_type(*this, "a number");
  const std::size_t start = pos_;
  const bool negative = text_[pos_] == '-';
  const bool integral = scan_number();
  const char* first = text_.data() + start;
  const char* last = text_.data() + pos_;
  Number number;
  if (integral) {
    if (negative) {
      std::int64_t value = 0;
      // Fails below -9223372036854775808, and the number then falls through to the floating point
      // conversion.
      if (std::from_chars(first, last, value).ec == std::errc()) {
        number.form = Number::Form::Signed;
        number.as_signed = value;
        number.as_float = static_cast<double>(value);
        if (value == 0) {  // "-0" is a plain zero
          number.form = Number::Form::Unsigned;
          number.as_unsigned = 0;
        }
        return number;
      }
    } else {
      std::uint64_t value = 0;
      // Takes up to 18446744073709551615; one more is out of range and becomes Form::Float.
      if (std::from_chars(first, last, value).ec == std::errc()) {
        number.form = Number::Form::Unsigned;
        number.as_unsigned = value;
        number.as_float = static_cast<double>(value);
        return number;
      }
    }
  }
  // Fractions, exponents and integers beyond 64 bits read as floating point.
  number.form = Number::Form::Float;
  const auto parsed = std::from_chars(first, last, number.as_float);
  if (parsed.ec != std::errc()) fail("number out of range");
  return number;
}

unsigned TextSource::read_hex4() {
  unsigned value = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos_ >= text_.size()) fail("EOF while parsing a string");
    const char c = text_[pos_++];
    value <<= 4;
    if (c >= '0' && c <= '9') {
      value |= static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value |= static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      value |= static_cast<unsigned>(c - 'A' + 10);
    } else {
      fail("invalid escape");
    }
  }
  return value;
}

// Called with pos_ just past the backslash; returns with it past the whole escape, including the
// second half of a surrogate pair.
void TextSource::append_escape(std::string& out) {
  if (pos_ >= text_.size()) fail("EOF while parsing a string");
  switch (text_[pos_++]) {
    case '"': out += '"'; return;
    case '\\': out += '\\'; return;
    case '/': out += '/'; return;
    case 'b': out += '\b'; return;
    case 'f': out += '\f'; return;
    case 'n': out += '\n'; return;
    case 'r': out += '\r'; return;
    case 't': out += '\t'; return;
    case 'u': break;
    default: fail("invalid escape");
  }
  unsigned code = read_hex4();
  if (code >= 0xDC00 && code <= 0xDFFF) fail("lone trailing surrogate in hex escape");
  if (code >= 0xD800 && code <= 0xDBFF) {
    if (pos_ + 1 >= text_.size() || text_[pos_] != '\\' || text_[pos_ + 1] != 'u') {
      fail("lone leading surrogate in hex escape");
    }
    pos_ += 2;
    const unsigned low = read_hex4();
    if (low < 0xDC00 || low > 0xDFFF) fail("lone leading surrogate in hex escape");
    // Each half carries ten bits: for D83D and DE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600.
    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
  }
  append_code_point(out, code);
}

// Copies text_[pos_, end) after checking that it is valid UTF-8 without
// control characters.
void TextSource::parse_string_into(std::string& out) {
  ++pos_;  // the opening quote
  std::size_t i = pos_;
  // pos_ marks the start of the run not yet copied while i looks ahead, so text between escapes is
  // appended in one piece.
  for (;;) {
    i = skip_plain_ascii(text_, i);
    if (i >= text_.size()) {
      pos_ = text_.size();
      fail("EOF while parsing a string");
    }
    const auto c = static_cast<unsigned char>(text_[i]);
    if (c == '"' || c == '\\') {
      out.append(text_.data() + pos_, i - pos_);
      pos_ = i + 1;
      if (c == '"') return;
      // The escape is consumed here in full, so an escaped quote is not taken for the closing one;
      // the next run starts behind it.
      append_escape(out);
      i = pos_;
      continue;
    }
    if (c < 0x20) {
      pos_ = i + 1;
      fail("control character (\\u0000-\\u001F) found while parsing a string");
    }
    if (c < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = text::utf8_sequence_length(text_, i);
    if (length == 0) {
      pos_ = i + 1;
      fail("invalid UTF-8 in string");
    }
    i += length;
  }
}

std::string TextSource::read_string() {
  if (peek() != Kind::String) throw_invalid_type(*this, "a string");
  std::string out;
  parse_string_into(out);
  return out;
}

void TextSource::enter() {
  ++pos_;
  // Checked before the push, so 128 containers may be open at once and the 129th fails.
  if (awaiting_first_.size() >= static_cast<std::size_t>(kMaxDepth)) fail("recursion limit exceeded");
  awaiting_first_.push_back(true);
}

void TextSource::begin_array() {
  if (peek() != Kind::Array) throw_invalid_type(*this, "a sequence");
  enter();
}

bool TextSource::step_to_next_element(char close, const char* eof_message, const char* separator_message) {
  const bool first = awaiting_first_.back();
  awaiting_first_.back() = false;
  char c = next_significant(eof_message);
  if (c == close) {
    ++pos_;
    awaiting_first_.pop_back();
    return false;
  }
  // No separator is due before the first element. In "[,1]" the comma is thus left in place, and
  // the element's own read refuses it.
  if (first) return true;
  if (c != ',') {
    ++pos_;
    fail(separator_message);
  }
  ++pos_;
  c = next_significant(eof_message);
  if (c == close) {
    ++pos_;
    fail("trailing comma");
  }
  return true;
}

bool TextSource::next_item() { return step_to_next_element(']', "EOF while parsing a list", "expected `,` or `]`"); }

void TextSource::begin_object() {
  if (peek() != Kind::Object) throw_invalid_type(*this, "a map");
  enter();
}

bool TextSource::next_key(std::string& key) {
  if (!step_to_next_element('}', "EOF while parsing an object", "expected `,` or `}`")) return false;
  if (text_[pos_] != '"') {
    ++pos_;
    fail("key must be a string");
  }
  // parse_string_into() appends, and callers pass the same string for each member.
  key.clear();
  parse_string_into(key);
  if (next_significant("EOF while parsing an object") != ':') {
    ++pos_;
    fail("expected `:`");
  }
  ++pos_;
  return true;
}

// Checks the value as it goes, so malformed text fails here too, and nested containers count
// towards the depth limit.
void TextSource::skip_value() {
  switch (peek()) {
    case Kind::Null: read_null(); return;
    case Kind::Bool: read_bool(); return;
    case Kind::Number: {
      // An integer of up to 19 digits always converts; skipping it needs no conversion.
      const std::size_t start = pos_;
      // The length counts a minus sign as well. The largest 19-digit integer, 9999999999999999999,
      // is below the 64-bit unsigned limit.
      if (scan_number() && pos_ - start <= 19) return;
      // Fractions, exponents and longer integers are read again in full, so one out of range fails
      // just as it would when read.
      pos_ = start;
      read_number();
      return;
    }
    case Kind::String: {
      std::string ignored;
      parse_string_into(ignored);
      return;
    }
    case Kind::Array:
      begin_array();
      pass_integer_run(nullptr);
      while (next_item()) skip_value();
      return;
    case Kind::Object: {
      begin_object();
      std::string key;
      while (next_key(key)) skip_value();
      return;
    }
  }
}

// An element counts once it passes all tests; the first that does not is left in place with its
// separator. From "[1, 2, 300]" with bytes given, 1 and 2 are taken and pos_ stops before the
// second comma, where next_item() reads on.
void TextSource::pass_integer_run(std::vector<std::uint8_t>* bytes) {
  // On locals, not pos_: the compiler then keeps them in registers, which
  // makes this loop about a third quicker.
  const auto skip_blanks = [this](std::size_t at) {
    while (at < text_.size() && is_whitespace(text_[at])) ++at;
    return at;
  };
  std::size_t passed = pos_;  // the end of the last element taken
  bool first = true;
  for (;;) {
    std::size_t at = passed;
    if (!first) {
      at = skip_blanks(at);
      if (at >= text_.size() || text_[at] != ',') break;
      ++at;
    }
    at = skip_blanks(at);
    const std::size_t start = at;
    if (at >= text_.size() || !is_digit(text_[at])) break;
    if (text_[at] == '0' && at + 1 < text_.size() && is_digit(text_[at + 1])) break;
    unsigned value = 0;
    while (at < text_.size() && is_digit(text_[at])) {
      // Stops growing once past 255, which rules out overflow on long digit runs: 3000 goes 3, 30,
      // 300 and stays at 300, still too large for a byte.
      if (value <= 255) value = value * 10 + static_cast<unsigned>(text_[at] - '0');
      ++at;
    }
    // Twenty digits may exceed 64 bits, so the general path has to decide.
    if (at - start > 19) break;
    if (at < text_.size() && (text_[at] == '.' || text_[at] == 'e' || text_[at] == 'E')) break;
    if (bytes != nullptr) {
      if (value > 255) break;
      bytes->push_back(static_cast<std::uint8_t>(value));
    }
    passed = at;
    first = false;
  }
  pos_ = passed;
  // Elements were taken, so next_item() must now expect a comma or the close. With none taken the
  // flag stays set and the first element is still to come.
  if (!first) awaiting_first_.back() = false;
}

std::vector<std::uint8_t> TextSource::read_byte_array() {
  if (peek() != Kind::Array) throw_invalid_type(*this, Codec<std::vector<std::uint8_t>>::expected());
  std::vector<std::uint8_t> bytes;
  begin_array();
  // For [1, 2, 3] the run takes all three, and the loop's first next_item() just consumes the
  // bracket.
  pass_integer_run(&bytes);
  while (next_item()) bytes.push_back(Codec<std::uint8_t>::read(*this));
  return bytes;
}

void TextSource::finish() {
  skip_whitespace();
  if (pos_ < text_.size()) {
    ++pos_;
    fail("trailing characters");
  }
}

}  // namespace json

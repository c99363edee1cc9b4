/*
 * Builds JSON text in out_ as values arrive one call at a time, compact or indented.
 * before_value() runs ahead of each value and key and decides on comma and line break from two
 * pieces of state: has_element_, with one flag per open container, and after_key_, set between a
 * key and its value. Callers must pair each begin with its end and follow each key with one value.
 * write_generic() drives the same calls from a parsed value.
 */
#include "json/writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "json/plain_ascii.h"
#include "text/utf8.h"

namespace json {
namespace {

// Lays out the shortest digits the way the readers of our stored JSON expect:
// plain notation for moderate exponents ("1234567.0", "0.0001"), otherwise
// "1e300" or "1.5e-7". scientific is std::to_chars' shortest scientific text.
std::string lay_out(std::string_view scientific) {
  std::string sign;
  if (!scientific.empty() && scientific.front() == '-') {
    sign = "-";
    scientific.remove_prefix(1);
  }
  // An exponent must be present, so only finite values may come here; floating() and floating32()
  // turn the others into null.
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  // from_chars() accepts no plus sign, so the one in "1e+20" is stepped over.
  std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'), scientific.data() + scientific.size(),
                  exponent);
  const int length = static_cast<int>(digits.size());
  // For 1234567 the text is 1.234567e+06: seven digits, exponent 6, point 7.
  const int point = exponent + 1;  // digits before the decimal point

  std::string out = sign;
  if (point >= length && point <= 16) {
    out += digits;
    // 1e15 has one digit and point 16, so fifteen zeros follow; 1e16 has point 17 and keeps its
    // exponent.
    out.append(static_cast<std::size_t>(point - length), '0');
    out += ".0";
  } else if (point > 0 && point <= 16) {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  } else if (point > -5 && point <= 0) {
    // 0.0001 arrives as 1e-04, so point is -3 and three zeros go before the digit. 0.00001 still
    // fits; 0.000001 has point -5 and becomes 1e-6.
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else {
    out += digits.substr(0, 1);
    if (length > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(exponent);
  }
  return out;
}

// A template so that a float gets its own shortest digits: 0.1f gives 0.1, while widened to double
// it would give 0.10000000149011612.
template <class Float>
std::string format_shortest(Float value) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return lay_out(std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)));
}

}  // namespace

std::string format_double(double value) { return format_shortest(value); }
std::string format_float(float value) { return format_shortest(value); }

void Writer::newline_and_indent() {
  out_ += '\n';
  out_.append(2 * has_element_.size(), ' ');
}

void Writer::before_value() {
  // The comma and indentation were written ahead of the key, so the value follows directly.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_element_.empty()) return;
  if (has_element_.back()) out_ += ',';
  has_element_.back() = true;
  if (pretty_) newline_and_indent();
}

void Writer::null() {
  before_value();
  out_ += "null";
}

void Writer::boolean(bool value) {
  before_value();
  out_ += value ? "true" : "false";
}

void Writer::integer(std::int64_t value) {
  before_value();
  out_ += std::to_string(value);
}

void Writer::unsigned_integer(std::uint64_t value) {
  before_value();
  out_ += std::to_string(value);
}

void Writer::floating(double value) {
  // JSON has no infinity or NaN. null() calls before_value() itself, so this test has to come
  // first or a separator could be written twice.
  if (!std::isfinite(value)) return null();
  before_value();
  out_ += format_double(value);
}

void Writer::floating32(float value) {
  if (!std::isfinite(value)) return null();
  before_value();
  out_ += format_float(value);
}

void Writer::string(std::string_view value) {
  before_value();
  out_ += '"';
  std::size_t i = 0;
  while (i < value.size()) {
    // Copy the run of characters that need no attention in one go, skipping
    // eight plain ASCII bytes at a time.
    std::size_t run = skip_plain_ascii(value, i);
    while (run < value.size()) {
      const unsigned char c = static_cast<unsigned char>(value[run]);
      if (c < 0x20 || c == '"' || c == '\\') break;
      if (c < 0x80) {
        ++run;
        continue;
      }
      const std::size_t length = text::utf8_sequence_length(value, run);
      // An invalid byte ends the run and is replaced below on its own; the scan resumes at the
      // byte after it.
      if (length == 0) break;
      run += length;
    }
    out_.append(value.data() + i, run - i);
    i = run;
    if (i == value.size()) break;

    const unsigned char c = static_cast<unsigned char>(value[i]);
    ++i;
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      case '\b': out_ += "\\b"; break;
      case '\f': out_ += "\\f"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out_ += escaped;
        } else {
          out_ += "\xEF\xBF\xBD";  // a byte that starts no valid character
        }
    }
  }
  out_ += '"';
}

void Writer::begin_array() {
  before_value();
  out_ += '[';
  has_element_.push_back(false);
}

void Writer::close(char bracket) {
  const bool had_elements = has_element_.back();
  // Popped before indenting so that the bracket lines up with the line that opened it. An empty
  // container stays [] or {} even when indented.
  has_element_.pop_back();
  if (pretty_ && had_elements) newline_and_indent();
  out_ += bracket;
}

void Writer::end_array() { close(']'); }

void Writer::begin_object() {
  before_value();
  out_ += '{';
  has_element_.push_back(false);
}

void Writer::key(std::string_view name) {
  string(name);
  out_ += pretty_ ? ": " : ":";
  // Set only now: string() runs before_value(), which would have cleared it and skipped the comma
  // before the key.
  after_key_ = true;
}

void Writer::end_object() { close('}'); }

// Serves both value types; members come out in the order the type iterates them.
template <class BasicJson>
void Writer::write_generic(const BasicJson& value) {
  using Type = typename BasicJson::value_t;
  switch (value.type()) {
    case Type::null: null(); return;
    case Type::boolean: boolean(value.template get<bool>()); return;
    case Type::number_integer: integer(value.template get<std::int64_t>()); return;
    case Type::number_unsigned: unsigned_integer(value.template get<std::uint64_t>()); return;
    case Type::number_float: floating(value.template get<double>()); return;
    case Type::string: string(value.template get_ref<const std::string&>()); return;
    case Type::array:
      begin_array();
      for (const auto& item : value) write_generic(item);
      end_array();
      return;
    case Type::object:
      begin_object();
      for (auto member = value.begin(); member != value.end(); ++member) {
        key(member.key());
        write_generic(member.value());
      }
      end_object();
      return;
    // Neither has a JSON form; writing null still gives a preceding key its value.
    case Type::binary:
    case Type::discarded: null(); return;
  }
}

void Writer::generic(const nlohmann::json& value) { write_generic(value); }
void Writer::generic(const nlohmann::ordered_json& value) { write_generic(value); }

}  // namespace json

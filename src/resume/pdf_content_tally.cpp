#include "resume/pdf_content_tally.h"

namespace resume {
namespace {

// Longer names and keywords are counted whole but kept only this far; no
// operator or resource name a reader resolves comes near it.
constexpr std::size_t kWordKept = 127;

bool is_white(unsigned char byte) {
  return byte == 0 || byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r' || byte == ' ';
}

bool is_delimiter(unsigned char byte) {
  switch (byte) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
      return true;
    default:
      return false;
  }
}

int hex_value(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

// A name as resource dictionaries hold it: without its "/", "#xx" decoded.
std::string decoded_name(std::string_view written) {
  std::string name;
  for (std::size_t i = 1; i < written.size(); ++i) {
    if (written[i] == '#' && i + 2 < written.size() && hex_value(written[i + 1]) >= 0 &&
        hex_value(written[i + 2]) >= 0) {
      name += static_cast<char>(hex_value(written[i + 1]) * 16 + hex_value(written[i + 2]));
      i += 2;
    } else {
      name += written[i];
    }
  }
  return name;
}

bool is_operand_word(std::string_view word) {
  const char first = word.front();
  return (first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.' || word == "true" ||
         word == "false" || word == "null";
}

}  // namespace

void ContentScanner::feed(std::string_view bytes) {
  tally_.bytes += bytes.size();
  for (const char byte : bytes) take(static_cast<unsigned char>(byte));
}

void ContentScanner::finish() {
  switch (state_) {
    case State::Word:
      end_word();
      break;
    case State::Text:
    case State::HexText:
    case State::AfterLess:
    case State::AfterGreater:
      ++tally_.tokens;
      break;
    case State::ImageData:
      if (image_end_seen_ == 3) {
        ++tally_.tokens;
        on_operator("EI");
      }
      break;
    case State::Between:
    case State::Comment:
      break;
  }
  state_ = State::Between;
}

void ContentScanner::take(unsigned char byte) {
  switch (state_) {
    case State::Comment:
      if (byte == '\n' || byte == '\r') state_ = State::Between;
      return;
    case State::Word:
      if (!is_white(byte) && !is_delimiter(byte)) {
        if (word_.size() < kWordKept) word_ += static_cast<char>(byte);
        return;
      }
      end_word();
      // After "ID" that byte is the one separating the keyword from the
      // image's data; otherwise it starts what follows.
      if (state_ == State::ImageData) {
        image_separator_skipped_ = true;
        return;
      }
      break;
    case State::Text:
      if (escape_ == 1) {
        if (byte >= '0' && byte <= '7') {
          escape_ = 2;
          ++pending_text_;
        } else {
          escape_ = 0;
          if (byte != '\n' && byte != '\r') ++pending_text_;  // a backslash before a line end joins lines
        }
        return;
      }
      if (escape_ >= 2) {
        if (byte >= '0' && byte <= '7' && escape_ < 4) {
          ++escape_;
          return;
        }
        escape_ = 0;
      }
      if (byte == '\\') {
        escape_ = 1;
      } else if (byte == '(') {
        ++text_depth_;
        ++pending_text_;
      } else if (byte == ')' && --text_depth_ == 0) {
        ++tally_.tokens;
        state_ = State::Between;
      } else {
        ++pending_text_;
      }
      return;
    case State::HexText:
      if (byte == '>') {
        pending_text_ += (hex_digits_ + 1) / 2;
        ++tally_.tokens;
        state_ = State::Between;
      } else if (hex_value(static_cast<char>(byte)) >= 0) {
        ++hex_digits_;
      }
      return;
    case State::AfterLess:
      if (byte == '<') {
        ++tally_.tokens;
        state_ = State::Between;
        return;
      }
      state_ = State::HexText;
      hex_digits_ = 0;
      take(byte);
      return;
    case State::AfterGreater:
      ++tally_.tokens;  // ">>", or a stray ">" the lexer also makes a token of
      state_ = State::Between;
      if (byte == '>') return;
      break;
    case State::ImageData:
      skip_image_data(byte);
      return;
    case State::Between:
      break;
  }

  if (is_white(byte)) return;
  switch (byte) {
    case '%':
      state_ = State::Comment;
      return;
    case '(':
      state_ = State::Text;
      text_depth_ = 1;
      escape_ = 0;
      return;
    case '<':
      state_ = State::AfterLess;
      return;
    case '>':
      state_ = State::AfterGreater;
      return;
    case '[':
    case ']':
    case '{':
    case '}':
    case ')':
      ++tally_.tokens;
      return;
    default:
      state_ = State::Word;
      word_.assign(1, static_cast<char>(byte));
      return;
  }
}

void ContentScanner::end_word() {
  state_ = State::Between;
  ++tally_.tokens;
  if (word_.front() == '/') {
    last_name_ = decoded_name(word_);
  } else if (!is_operand_word(word_)) {
    on_operator(word_);
  }
}

void ContentScanner::on_operator(const std::string& name) {
  if (name == "Tj" || name == "TJ" || name == "'" || name == "\"") {
    if (pending_text_ > 0) tally_.shown_bytes[font_] += pending_text_;
  } else if (name == "Tf") {
    font_ = last_name_;
  } else if (name == "Do") {
    if (!last_name_.empty()) ++tally_.xobjects_drawn[last_name_];
  } else if (name == "gs") {
    if (!last_name_.empty()) ++tally_.states_set[last_name_];
  } else if (name == "sh") {
    ++tally_.shading_fills;
  } else if (name == "ID") {
    // The image's bytes follow one separator byte and run to white space,
    // "EI" and a byte that cannot continue that keyword.
    state_ = State::ImageData;
    image_separator_skipped_ = false;
    image_end_seen_ = 1;
  }
  pending_text_ = 0;
  last_name_.clear();
}

void ContentScanner::skip_image_data(unsigned char byte) {
  if (!image_separator_skipped_) {
    image_separator_skipped_ = true;
    return;
  }
  if (image_end_seen_ == 3 && (is_white(byte) || is_delimiter(byte))) {
    ++tally_.tokens;
    on_operator("EI");
    state_ = State::Between;
    take(byte);
    return;
  }
  if (image_end_seen_ == 1 && byte == 'E') {
    image_end_seen_ = 2;
  } else if (image_end_seen_ == 2 && byte == 'I') {
    image_end_seen_ = 3;
  } else {
    image_end_seen_ = is_white(byte) ? 1 : 0;
  }
}

}  // namespace resume

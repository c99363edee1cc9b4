/*
 * Splits a content stream into tokens with a state machine driven byte by byte, and tallies what
 * its operators use. ContentScanner::feed hands bytes to take, which closes words, strings and
 * brackets; these closings fill pending counters, and on_operator adds them to the tally if the
 * operator shows text, then clears them. Half-read tokens live in members, so finish must follow
 * the last feed to close a word that the stream's end cuts off. Between "BI" and "ID", words and
 * strings describe an inline image instead, and the data after "ID" is passed over until its "EI".
 */
#include "resume/pdf_content_tally.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "resume/saturating_count.h"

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
    // "/A#42" becomes "AB", as 4 * 16 + 2 is 66; a "#" without two hex digits after it, as in
    // "/A#4", stays as written.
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

// A gap of this many thousandths of an em between two strings of a "TJ"
// array parts them into runs of their own.
constexpr double kRunGap = 200;

// The most components a colour space has: what an image in one the scanner
// cannot name (a resource, DeviceN) is counted with.
constexpr std::uint64_t kMostComponents = 32;

std::uint64_t components_of(std::string_view space) {
  for (const char* one : {"G", "DeviceGray", "CalGray", "I", "Indexed", "Separation"}) {
    if (space == one) return 1;
  }
  for (const char* three : {"RGB", "DeviceRGB", "CalRGB", "Lab"}) {
    if (space == three) return 3;
  }
  if (space == "CMYK" || space == "DeviceCMYK") return 4;
  return kMostComponents;
}

// A number as a whole count: 0 when it is negative or no number.
std::uint64_t whole_number(const std::string& word) {
  const double value = std::strtod(word.c_str(), nullptr);
  if (!(value > 0)) return 0;
  // Converting a double beyond the integer's range is undefined, so large values are capped before
  // the cast; fractions are cut, 2.9 giving 2.
  return value >= 9.0e18 ? kMostCount : static_cast<std::uint64_t>(value);
}

// A number as content writes it ("-12", "3.5", ".25"), read without the
// cost of a general conversion, which every operand of a long drawing
// would pay; anything else (an exponent, a stray sign) reads as far as it
// goes.
double number_of(std::string_view word) {
  std::size_t at = 0;
  double sign = 1;
  while (at < word.size() && (word[at] == '-' || word[at] == '+')) {
    if (word[at++] == '-') sign = -sign;
  }
  double value = 0;
  for (; at < word.size() && word[at] >= '0' && word[at] <= '9'; ++at) value = value * 10 + (word[at] - '0');
  if (at < word.size() && word[at] == '.') {
    double place = 0.1;
    for (++at; at < word.size() && word[at] >= '0' && word[at] <= '9'; ++at, place /= 10) {
      value += (word[at] - '0') * place;
    }
  }
  return sign * value;
}

// REQUIRES: word is not empty. take starts a word with its first byte, so end_word has one to look
// at.
bool is_operand_word(std::string_view word) {
  const char first = word.front();
  return (first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.' || word == "true" ||
         word == "false" || word == "null";
}

}  // namespace

void ContentScanner::feed(std::string_view bytes) {
  tally_.bytes += bytes.size();
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  // Runs of white space and comments, which a stream may be made of, are
  // passed over without a byte's round through take().
  while (at != end) {
    if (state_ == State::Comment) {
      at = std::find_if(at, end, [](char byte) { return byte == '\n' || byte == '\r'; });
      if (at == end) return;
    } else if (state_ == State::Between && is_white(static_cast<unsigned char>(*at))) {
      ++at;
      continue;
    }
    take(static_cast<unsigned char>(*at++));
  }
}

void ContentScanner::finish() {
  switch (state_) {
    case State::Word:
      end_word();
      break;
    // A string cut off here counts as a token, but its bytes reach no tally, as no operator
    // follows to show them.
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
      // The byte that ended the word goes on to the switch below, where it starts the next token:
      // in "Td[" the "[" still opens an array.
      break;
    case State::Text:
      if (escape_ == 1) {
        if (byte >= '0' && byte <= '7') {
          // An octal escape counts as one byte, added at its first digit. In "\101" escape_ goes
          // 2, 3, 4; the byte after that, even a digit, is read as an ordinary one, so a ")" there
          // still closes the string.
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
        // Only the ")" that brings the depth to 0 ends the string; inner parentheses are part of
        // its text. "(a(b)c)" therefore counts 5 bytes.
        ++pending_text_;
      } else if (byte == ')' && --text_depth_ == 0) {
        ++tally_.tokens;
        state_ = State::Between;
        on_shown_string();
      } else {
        ++pending_text_;
      }
      return;
    case State::HexText:
      if (byte == '>') {
        // Two digits make a byte and an odd last digit makes one more: "<48656>" has 5 digits and
        // counts 3 bytes.
        pending_text_ += (hex_digits_ + 1) / 2;
        ++tally_.tokens;
        state_ = State::Between;
        on_shown_string();
      } else if (hex_value(static_cast<char>(byte)) >= 0) {
        ++hex_digits_;
      }
      return;
    case State::AfterLess:
      if (byte == '<') {
        ++tally_.tokens;
        state_ = State::Between;
        if (in_image_dictionary_) ++image_nesting_;
        return;
      }
      // The byte after "<" already belongs to the hex string, so it is taken again in the new
      // state; for "<>" that closes an empty string at once.
      state_ = State::HexText;
      hex_digits_ = 0;
      string_start_ = pending_text_;
      take(byte);
      return;
    case State::AfterGreater:
      ++tally_.tokens;  // ">>", or a stray ">" the lexer also makes a token of
      state_ = State::Between;
      if (byte == '>') {
        if (in_image_dictionary_ && image_nesting_ > 0 && --image_nesting_ == 0) image_key_.clear();
        return;
      }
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
      string_start_ = pending_text_;
      return;
    case '<':
      state_ = State::AfterLess;
      return;
    case '>':
      state_ = State::AfterGreater;
      return;
    case '[':
    case ']':
      ++tally_.tokens;
      on_bracket(byte);
      return;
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
  // Set before on_operator runs, because "ID" moves the state on to ImageData and that must stand.
  state_ = State::Between;
  ++tally_.tokens;
  // "ID" alone passes through to on_operator, since it closes the dictionary; other words there
  // are keys or values, never operators.
  if (in_image_dictionary_ && word_ != "ID") {
    on_image_dictionary_word(word_);
    return;
  }
  if (word_.front() == '/') {
    last_name_ = decoded_name(word_);
  } else if (!is_operand_word(word_)) {
    on_operator(word_);
  } else if (array_depth_ == 0) {
    placement_.on_number(number_of(word_));
  } else {
    // The sign only tells which way the text moves, so the size alone is compared. In "[(A) -250
    // (B)]" 250 reaches kRunGap and B starts a second run; with -120 both strings share one.
    const double gap = std::abs(std::strtod(word_.c_str(), nullptr));
    if (gap >= kRunGap) gap_before_string_ = true;
    if (gap >= array_shown_.parting_gap) array_piece_due_ = true;
  }
}

void ContentScanner::on_bracket(unsigned char byte) {
  if (in_image_dictionary_) {
    if (byte == '[') {
      ++image_nesting_;
    } else if (image_nesting_ > 0 && --image_nesting_ == 0) {
      image_key_.clear();
    }
    return;
  }
  if (byte == '[') {
    // Only the outermost "[" starts afresh: its first string begins a run and a piece, and the
    // placement is taken now because the gaps inside are judged against it before the showing
    // operator is read.
    if (array_depth_++ == 0) {
      gap_before_string_ = true;
      array_shown_ = placement_.shown();
      array_piece_due_ = true;
    }
  } else if (array_depth_ > 0) {
    --array_depth_;
  }
}

void ContentScanner::on_shown_string() {
  if (in_image_dictionary_) {
    if (image_nesting_ == 0) image_key_.clear();
    return;
  }
  // pending_text_ sums all strings since the last operator; the difference is this string's own
  // bytes.
  const std::uint64_t bytes = pending_text_ - string_start_;
  if (array_depth_ == 0) {
    ++pending_runs_;
    ++pending_strings_;
    pending_string_bytes_ += bytes;
    return;
  }
  if (gap_before_string_) {
    ++pending_runs_;
    gap_before_string_ = false;
  }
  if (array_shown_.characters_apart) {
    pending_array_pieces_ += bytes;
  } else if (array_piece_due_) {
    ++pending_array_pieces_;
    array_piece_due_ = false;
  }
}

void ContentScanner::add_line_pieces(const ShownText& shown, std::uint64_t pieces) {
  if (pieces == 0) return;
  auto line = tally_.line_pieces.find(shown.line);
  if (line == tally_.line_pieces.end()) {
    // Lines already in the map keep their own entry even when it is full. New ones then share a
    // single key, so the map never holds more than kMostLines + 1 entries.
    const TextLineKey key = tally_.line_pieces.size() < kMostLines
                                ? shown.line
                                : TextLineKey{false, std::numeric_limits<std::int64_t>::min()};
    line = tally_.line_pieces.try_emplace(key).first;
  }
  line->second.pieces = saturating_plus(line->second.pieces, pieces);
  line->second.largest_size = std::max(line->second.largest_size, shown.size);
}

// The entries that size an image's data, under their full or abbreviated
// keys; any other entry is passed over.
void ContentScanner::on_image_dictionary_word(const std::string& word) {
  if (image_key_.empty()) {
    if (image_nesting_ == 0 && word.front() == '/') {
      image_key_ = decoded_name(word);
      image_value_words_ = 0;
    }
    return;
  }
  // Only the first name of a colour space counts: "[/Indexed /DeviceRGB 255 ...]" has 1 component,
  // not 3. Filters are counted one by one, so an array of two adds 2.
  const bool first_word = image_value_words_++ == 0;
  const std::string& key = image_key_;
  if (key == "W" || key == "Width") {
    image_.width = whole_number(word);
  } else if (key == "H" || key == "Height") {
    image_.height = whole_number(word);
  } else if (key == "BPC" || key == "BitsPerComponent") {
    image_.bits = whole_number(word);
  } else if (key == "IM" || key == "ImageMask") {
    image_.mask = word == "true";
  } else if ((key == "CS" || key == "ColorSpace") && first_word && word.front() == '/') {
    image_.components = components_of(decoded_name(word));
  } else if ((key == "F" || key == "Filter") && word.front() == '/') {
    ++image_.filters;
  }
  if (image_nesting_ == 0) image_key_.clear();
}

void ContentScanner::end_image_dictionary() {
  in_image_dictionary_ = false;
  const std::uint64_t bits_per_row =
      saturating_times(image_.width, image_.mask ? 1 : saturating_times(image_.components, image_.bits));
  // Rows end on whole bytes, and rounding up by the remainder cannot overflow as adding 7 first
  // could. A mask 10 wide takes 2 bytes a row; an RGB image 10 wide at 8 bits takes 30, so 5 rows
  // through two filters count 150 * 3 = 450.
  const std::uint64_t row_bytes = bits_per_row / 8 + (bits_per_row % 8 != 0 ? 1 : 0);
  const std::uint64_t declared = saturating_times(image_.height, row_bytes);
  tally_.image_bytes =
      saturating_plus(tally_.image_bytes, saturating_times(declared, saturating_plus(image_.filters, 1)));
}

void ContentScanner::on_operator(std::string_view name) {
  // placement_ sees the operator first, so strings outside an array are placed by the state after
  // it, while array_shown_ keeps the state from when the array opened.
  placement_.on_operator(name);
  if (name == "Tj" || name == "TJ" || name == "'" || name == "\"") {
    // Indexing the map would create an entry, so a font that shows no bytes is kept out of it.
    if (pending_text_ > 0) tally_.shown_bytes[font_] += pending_text_;
    tally_.text_runs += pending_runs_;
    const ShownText shown = placement_.shown();
    add_line_pieces(shown, shown.characters_apart ? pending_string_bytes_ : pending_strings_);
    add_line_pieces(array_shown_, pending_array_pieces_);
  } else if (name == "Tf") {
    font_ = last_name_;
  } else if (name == "Do") {
    if (!last_name_.empty()) ++tally_.xobjects_drawn[last_name_];
  } else if (name == "gs") {
    if (!last_name_.empty()) ++tally_.states_set[last_name_];
  } else if (name == "sh") {
    ++tally_.shading_fills;
    if (!last_name_.empty()) ++tally_.shadings_painted[last_name_];
  } else if (name == "BI") {
    in_image_dictionary_ = true;
    image_nesting_ = 0;
    image_key_.clear();
    image_ = ImageDeclaration{};
  } else if (name == "ID") {
    if (in_image_dictionary_) end_image_dictionary();
    // The image's bytes follow one separator byte and run to white space,
    // "EI" and a byte that cannot continue that keyword.
    state_ = State::ImageData;
    image_separator_skipped_ = false;
    // Starts as if white space had just been read, so an image without data, "ID EI", ends at
    // once.
    image_end_seen_ = 1;
  }
  // Any operator uses up its operands, known here or not: a string before "BDC" is dropped and not
  // counted with the next "Tj". An array left open ends here too.
  pending_text_ = 0;
  pending_runs_ = 0;
  pending_strings_ = 0;
  pending_string_bytes_ = 0;
  pending_array_pieces_ = 0;
  array_depth_ = 0;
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
  // Matches white space, "E", "I" in turn, and a mismatch starts over. In "x EIz EI " the first
  // "EI" is rejected at "z", which resets the count to 0, and the second is accepted at the space
  // after it.
  if (image_end_seen_ == 1 && byte == 'E') {
    image_end_seen_ = 2;
  } else if (image_end_seen_ == 2 && byte == 'I') {
    image_end_seen_ = 3;
  } else {
    image_end_seen_ = is_white(byte) ? 1 : 0;
  }
}

}  // namespace resume

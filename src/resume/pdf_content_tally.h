// What one PDF content stream asks of a reader, counted in one pass over its
// decoded bytes without keeping them: the tokens a lexer makes of it, the
// bytes of text it shows (by the font it selected), the runs of text it
// places and the lines they lie on, the forms, graphics states and shadings
// it names, and the data of its inline images as their dictionaries declare
// it. The scanner follows the content syntax far enough to find tokens,
// strings, inline image dictionaries and data, and follows only the
// operators that place text (pdf_text_placement.h); it interprets nothing
// else, so a damaged stream is counted as far as its bytes go.
//
// One scanner per stream; not thread-safe, and scanners share nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "resume/pdf_text_placement.h"

namespace resume {

struct ContentTally {
  std::uint64_t bytes = 0;
  std::uint64_t tokens = 0;         // operators and operands, array and dictionary brackets included
  std::uint64_t shading_fills = 0;  // "sh"
  // Strings shown at a place of their own: each "Tj", "'" and "\"", and each
  // string of a "TJ" array that a gap of a fifth of an em or more parts from
  // the one before. A reader lays each such run out as a piece of the page.
  std::uint64_t text_runs = 0;
  // The pieces a reader's layout makes of the shown text, by the line of
  // the stream's space they lie on (pdf_text_placement.h): a run is a piece,
  // and so is each character of a string whose characters stand apart. Past
  // kMostLines lines, further lines' pieces are counted together on one.
  std::map<TextLineKey, TextLinePieces> line_pieces;
  // What skipping the inline images' data makes the reader read: each
  // image's rows as its dictionary declares them (width, height, components
  // and bits), whatever data is there, once for the image and once more for
  // each filter the data passes through.
  std::uint64_t image_bytes = 0;
  // Bytes of the strings that "Tj", "TJ", "'" and "\"" show, by the font
  // name of the latest "Tf" before them; "" for text shown in the font the
  // stream inherits.
  std::map<std::string, std::uint64_t> shown_bytes;
  std::map<std::string, std::uint64_t> xobjects_drawn;    // "Do", by resource name
  std::map<std::string, std::uint64_t> states_set;        // "gs", by resource name
  std::map<std::string, std::uint64_t> shadings_painted;  // "sh", by resource name
};

class ContentScanner {
 public:
  static constexpr std::size_t kMostLines = std::size_t{1} << 16;

  // The next bytes of the stream; a token may run across calls.
  void feed(std::string_view bytes);
  // Ends the stream: a token cut off by its end counts as it stands.
  void finish();
  const ContentTally& tally() const { return tally_; }

 private:
  enum class State { Between, Comment, Word, Text, HexText, AfterLess, AfterGreater, ImageData };

  void take(unsigned char byte);
  void end_word();
  void on_operator(std::string_view name);
  void skip_image_data(unsigned char byte);
  void on_image_dictionary_word(const std::string& word);
  void on_bracket(unsigned char byte);
  void end_image_dictionary();
  void on_shown_string();
  void add_line_pieces(const ShownText& shown, std::uint64_t pieces);

  // What an inline image's dictionary declares, entry by entry.
  struct ImageDeclaration {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t bits = 8;
    std::uint64_t components = 1;
    std::uint64_t filters = 0;
    bool mask = false;
  };

  ContentTally tally_;
  State state_ = State::Between;
  std::string word_;    // the token being read: a name (with its "/"), number or keyword
  int text_depth_ = 0;  // open parentheses of a literal string
  int escape_ = 0;      // 1 after a backslash, then 1 + the octal digits read
  std::uint64_t hex_digits_ = 0;
  std::uint64_t pending_text_ = 0;  // string bytes among the operands of the next operator
  std::string last_name_;           // the latest name operand, decoded
  std::string font_;                // the latest "Tf" font name
  bool image_separator_skipped_ = false;
  int image_end_seen_ = 0;            // how much of white space, "E", "I" the image data has just shown
  std::uint64_t pending_runs_ = 0;    // runs of text among the operands of the next operator
  int array_depth_ = 0;               // open "[" of the operands
  bool gap_before_string_ = true;     // in an array: the next string starts a run
  bool in_image_dictionary_ = false;  // between "BI" and "ID"
  int image_nesting_ = 0;             // open arrays and dictionaries within an entry's value
  std::string image_key_;             // the entry whose value is being read; "" when a key is due
  int image_value_words_ = 0;         // words of that value read so far
  ImageDeclaration image_;
  TextPlacement placement_;
  std::uint64_t string_start_ = 0;     // pending_text_ when the string being read began
  std::uint64_t pending_strings_ = 0;  // strings among the operands of the next operator, outside arrays
  std::uint64_t pending_string_bytes_ = 0;
  ShownText array_shown_;        // where the strings of the array being read go
  bool array_piece_due_ = true;  // in an array: the next string starts a piece
  std::uint64_t pending_array_pieces_ = 0;
};

}  // namespace resume

// Where a content stream places its text, followed from the operators that
// move it (the current matrix, saved and restored with the graphics state,
// and the text state and matrices) without interpreting anything else: for
// each string shown, the line of the stream's space it lies on and how many
// pieces a reader's layout makes of it. A reader lays out the pieces of one
// line against one another, so a line crowded with pieces costs it the
// square of their number, while the same pieces spread over many lines cost
// little.
//
// The stream's space is its own: a form's lines are counted as if it were
// drawn where it was made. Glyph widths are unknown here, so a string's
// line is the one it starts on.
//
// One tracker per stream; not thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace resume {

// A band of a line's height across the stream's space, the text in it read
// along one axis: horizontally (its baselines' height in bands) or
// vertically (their abscissa).
struct TextLineKey {
  bool vertical = false;
  std::int64_t band = 0;
  auto operator<=>(const TextLineKey&) const = default;
};

// The pieces of text on one band, and the largest font size among them in
// the stream's space: a reader joins into one line the pieces whose
// baselines lie within about a font size of one another.
struct TextLinePieces {
  std::uint64_t pieces = 0;
  double largest_size = 0;
};

// Where a shown string goes and what it makes.
struct ShownText {
  TextLineKey line;
  double size = 0;
  // The string's characters each make a piece of their own: the character
  // spacing, wide against their size, places them apart, and the reader
  // joins no two of them, whichever way the line runs.
  bool characters_apart = false;
  // In a "TJ" array, a number at least this large (thousandths of an em)
  // parts the strings either side into pieces of their own.
  double parting_gap = 0;
};

class TextPlacement {
 public:
  // Band height in points: finer than any line spacing a reader would see
  // as two lines.
  static constexpr double kBand = 2;

  TextPlacement();

  // A number among the operands of the next operator.
  void on_number(double value);
  // An operator, after its operands; any other than those that move text
  // or set its state is passed over. Clears the operands.
  void on_operator(std::string_view name);
  // Where a string shown now (by "Tj", "TJ", "'" or "\"", after on_operator
  // has moved the line for "'" and "\"") goes.
  ShownText shown() const;

 private:
  struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Matrix then(const Matrix& next) const;
  };
  struct State {
    Matrix transform;
    double character_spacing = 0;
    double horizontal_scale = 1;
    double rise = 0;
    double leading = 0;
    double font_size = 0;
  };
  void next_line(double x, double y);
  double operand(std::size_t from_end) const;

  // A document may nest saves without end; past this depth a save keeps
  // nothing and its restore restores nothing.
  static constexpr std::size_t kDeepestSave = 256;

  State state_;
  std::vector<State> saved_;
  std::size_t unsaved_ = 0;
  Matrix text_;
  Matrix line_;
  std::array<double, 6> operands_{};
  std::size_t operand_count_ = 0;
};

}  // namespace resume

/*
 * Tracks a content stream's matrices and text state operator by operator, to tell which band a
 * string starts on and whether its characters stand apart. Numbers gather through on_number until
 * on_operator uses and clears them, so operands must arrive before their operator. shown reads the
 * resulting state without changing it. Showing a string does not advance the text matrix, so
 * strings shown in a row share one position until an operator moves it.
 */
#include "resume/pdf_text_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace resume {
namespace {

// Text whose advance leans off its axis by more than this slope runs at a
// slant.
constexpr double kSlant = 0.05;

// Characters placed apart by this fraction of their size or more are pieces
// of their own, as a reader parts words there; the same gap between the
// strings of a "TJ" array parts them.
constexpr double kPartingFraction = 0.1;

// Flooring gives equal bands on both sides of zero: 701 falls in band 350, 1 in band 0 and -1 in
// band -1, where truncation would put the last two together.
std::int64_t band_of(double coordinate) {
  const double band = std::floor(coordinate / TextPlacement::kBand);
  constexpr double kFarthest = 1e15;
  // Written as a negation so that NaN is caught here too; converting NaN or a value beyond the
  // integer's range would be undefined.
  if (!(band > -kFarthest)) return static_cast<std::int64_t>(-kFarthest);
  return static_cast<std::int64_t>(std::min(band, kFarthest));
}

}  // namespace

// Applies this matrix first and next second, and the order matters: a shift by 10 followed by a
// doubling moves by 20, the reverse by 10.
TextPlacement::Matrix TextPlacement::Matrix::then(const Matrix& next) const {
  return {a * next.a + b * next.c, a * next.b + b * next.d,          c * next.a + d * next.c,
          c * next.b + d * next.d, e * next.a + f * next.c + next.e, e * next.b + f * next.d + next.f};
}

TextPlacement::TextPlacement() { saved_.reserve(16); }

void TextPlacement::on_number(double value) {
  // Operators read their operands from the end, so a full array drops its oldest number. Six
  // places are enough for "cm" and "Tm", the longest lists.
  if (operand_count_ == operands_.size()) {
    std::rotate(operands_.begin(), operands_.begin() + 1, operands_.end());
    operands_.back() = value;
    return;
  }
  operands_[operand_count_++] = value;
}

// Counts back from the last operand, 0 being the last. A missing or non-finite operand reads as 0.
double TextPlacement::operand(std::size_t from_end) const {
  if (from_end >= operand_count_) return 0;
  const double value = operands_[operand_count_ - 1 - from_end];
  return std::isfinite(value) ? value : 0;
}

void TextPlacement::next_line(double x, double y) {
  // The offset goes through the line matrix: if that doubles lengths, a move of -12 goes down 24.
  line_ = Matrix{1, 0, 0, 1, x, y}.then(line_);
  text_ = line_;
}

void TextPlacement::on_operator(std::string_view name) {
  // Every operator that moves text or sets its state has one or two
  // letters, and starts with one of these.
  if (name.size() > 2 || std::string_view("qQcBT'\"").find(name.front()) == std::string_view::npos) {
    operand_count_ = 0;
    return;
  }
  if (name == "q") {
    if (saved_.size() < kDeepestSave) {
      saved_.push_back(state_);
    } else {
      // Counts the saves that were not kept, so restores still pair up: after 258 saves the first
      // two restores only count down, and the third brings back the 256th state.
      ++unsaved_;
    }
  } else if (name == "Q") {
    if (unsaved_ > 0) {
      --unsaved_;
    } else if (!saved_.empty()) {
      state_ = saved_.back();
      saved_.pop_back();
    }
  } else if (name == "cm") {
    state_.transform =
        Matrix{operand(5), operand(4), operand(3), operand(2), operand(1), operand(0)}.then(state_.transform);
  } else if (name == "BT") {
    text_ = line_ = Matrix{};
  } else if (name == "Tm") {
    text_ = line_ = Matrix{operand(5), operand(4), operand(3), operand(2), operand(1), operand(0)};
  } else if (name == "Td") {
    next_line(operand(1), operand(0));
  } else if (name == "TD") {
    // "TD" with 0 -14 sets a leading of 14, and a later "T*" moves by -14 again.
    state_.leading = -operand(0);
    next_line(operand(1), operand(0));
  } else if (name == "T*" || name == "'") {
    next_line(0, -state_.leading);
  } else if (name == "\"") {
    // The operands are word spacing, character spacing and the string; the string is no number, so
    // the last number is the character spacing.
    state_.character_spacing = operand(0);
    next_line(0, -state_.leading);
  } else if (name == "TL") {
    state_.leading = operand(0);
  } else if (name == "Tc") {
    state_.character_spacing = operand(0);
  } else if (name == "Tz") {
    state_.horizontal_scale = operand(0) / 100;
  } else if (name == "Ts") {
    state_.rise = operand(0);
  } else if (name == "Tf") {
    state_.font_size = operand(0);
  }
  operand_count_ = 0;
}

ShownText TextPlacement::shown() const {
  const Matrix placed = text_.then(state_.transform);
  const double along = std::hypot(placed.a, placed.b) * std::abs(state_.horizontal_scale);
  const double across = std::hypot(placed.c, placed.d);
  const double size = std::abs(state_.font_size) * across;
  const bool horizontal = std::abs(placed.b) <= kSlant * std::abs(placed.a);
  // Text at a slant is neither, and is filed with the horizontal text by its height.
  const bool vertical = !horizontal && std::abs(placed.a) <= kSlant * std::abs(placed.b);
  const double x = state_.rise * placed.c + placed.e;
  const double y = state_.rise * placed.d + placed.f;

  ShownText shown;
  shown.line = {vertical, band_of(vertical ? x : y)};
  shown.size = std::isfinite(size) ? size : 0;
  const double spacing = std::abs(state_.character_spacing) * along;
  // At size 12 the threshold is about 1.2, so a spacing of 1 keeps characters together and 1.5
  // parts them.
  shown.characters_apart = spacing > 0 && !(spacing < kPartingFraction * size);
  // Unscaled text gives 100 thousandths; a horizontal scale of 50% halves along and makes it 200.
  // With no extent along the line, no finite number parts strings.
  shown.parting_gap = along > 0 ? 1000 * kPartingFraction * across / along : std::numeric_limits<double>::infinity();
  return shown;
}

}  // namespace resume

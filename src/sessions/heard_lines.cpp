#include "sessions/heard_lines.h"

#include <array>
#include <cstddef>
#include <optional>

#include "text/utf8.h"

namespace sessions {
namespace {

constexpr std::string_view kInterviewer = "interviewer";
constexpr std::string_view kCandidate = "candidate";
constexpr std::array<std::string_view, 3> kTags = {"AR", "AR/EN", "EN"};

struct LineParts {
  std::string_view speaker;
  std::string_view text;
};

// "[" part "]" at the front of rest, one of `allowed`; rest then follows it.
std::optional<std::string_view> bracketed(std::string_view& rest, auto allowed) {
  if (!rest.starts_with('[')) return std::nullopt;
  const std::size_t close = rest.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view part = rest.substr(1, close - 1);
  for (std::string_view known : allowed) {
    if (part == known) {
      rest.remove_prefix(close + 1);
      return part;
    }
  }
  return std::nullopt;
}

std::optional<LineParts> line_parts(std::string_view line) {
  std::string_view rest = line;
  const std::optional<std::string_view> speaker = bracketed(rest, std::array{kInterviewer, kCandidate});
  if (!speaker || !bracketed(rest, kTags) || !rest.starts_with(' ') || rest.size() < 2) return std::nullopt;
  return LineParts{*speaker, rest.substr(1)};
}

std::size_t word_count(std::string_view text) {
  std::size_t words = 0;
  bool in_word = false;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  return words;
}

// As the overlay attributes a transcript nobody marked: a statement of more
// than 50 words after the interviewer's line is the candidate's answer; every
// other rule of the overlay's gives the interviewer, or the speaker chosen by
// hand, which the core never sees: the interviewer until one is chosen.
std::string_view speaker_after(std::string_view previous, std::string_view text) {
  const bool long_statement = word_count(text) > 50 && !text.ends_with('?');
  return long_statement && previous == kInterviewer ? kCandidate : kInterviewer;
}

bool has_arabic_block_character(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = text::utf8_sequence_length(text, at);
    if (length == 0) {
      ++at;
      continue;
    }
    const char32_t code = text::decode_utf8(text, at, length);
    if (code >= 0x0600 && code <= 0x06FF) return true;
    at += length;
  }
  return false;
}

}  // namespace

std::string spoken_text(std::string_view line) {
  const std::optional<LineParts> parts = line_parts(line);
  return std::string(parts ? parts->text : line);
}

std::vector<std::string> heard_lines(const std::vector<std::string>& before, const std::vector<std::string>& heard) {
  std::string previous;
  if (!before.empty()) {
    const std::optional<LineParts> last = line_parts(before.back());
    previous = last ? std::string(last->speaker) : std::string(kInterviewer);
  }
  std::vector<std::string> lines;
  for (const std::string& text : heard) {
    previous = std::string(speaker_after(previous, text));
    lines.push_back("[" + previous + "][" + (has_arabic_block_character(text) ? "AR" : "EN") + "] " + text);
  }
  return lines;
}

}  // namespace sessions

/*
 * Composes a complete report from the rounds with fixed phrases and no outside service. One pass
 * over the rounds gathers summaries, score lines, decisions and distinct values; the fields that
 * need the whole list are filled after it. Only the fixed phrases change with the language, while
 * the "R{number}" labels and the rounds' own texts stay as they are.
 */
#include "reports/holistic_fallback.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "text/text.h"

namespace reports {
namespace {

constexpr std::string_view kSeparator = " · ";

// The pieces of a score line, put together as round_word, number, " (", type, scored_words, score.
// scored_words therefore has to begin with the bracket that closes the type.
struct FallbackTexts {
  std::string_view no_summaries;
  std::string_view round_word;    // before the round's number
  std::string_view scored_words;  // between the round's type and its score
};

constexpr FallbackTexts kEnglish{"Not enough session summaries yet to compile a full report.", "Round ",
                                 ") scored "};
constexpr FallbackTexts kArabic{"لا توجد ملخصات كافية بعد لتجميع تقرير شامل.", "الجولة ", ") — تقييم "};

// The shortest decimal text that reads back as the same score, in plain
// notation and without a fraction when it is whole (4 and 3.5).
std::string score_text(double score) {
  // Fixed notation can be long: the largest double has 309 digits and the smallest ones take over
  // 320 characters. 512 bytes hold them all, so the result's error code is not tested.
  char buffer[512];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, score, std::chars_format::fixed);
  return std::string(buffer, written.ptr);
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    // Looks at the text so far and not at an index, which works because each item passed in begins
    // with "R" and is never empty.
    if (!out.empty()) out += kSeparator;
    out += item;
  }
  return out;
}

// Compares exactly, so "Hire" and "hire" both stay. The linear search keeps the order of first
// appearance.
void add_once(std::vector<std::string>& values, const std::string& value) {
  if (text::is_blank(value) || std::find(values.begin(), values.end(), value) != values.end()) return;
  values.push_back(value);
}

}  // namespace

HolisticReport fallback_holistic(const std::string& candidate_name, const std::string& role_title,
                                 const std::string& language, const std::vector<HolisticRound>& rounds) {
  const FallbackTexts& texts = language == "ar" ? kArabic : kEnglish;
  HolisticReport report;
  report.candidate_name = candidate_name;
  report.role_title = role_title;
  report.language = language;
  report.session_count = rounds.size();

  std::vector<std::string> summaries;
  std::vector<std::string> decisions;
  for (const HolisticRound& round : rounds) {
    const std::string number = std::to_string(round.session_number);
    if (!text::is_blank(round.summary)) {
      summaries.push_back("R" + number + ": " + std::string(text::trim(round.summary)));
    }
    if (round.score) {
      report.notable_details.push_back(std::string(texts.round_word) + number + " (" + round.session_type +
                                       std::string(texts.scored_words) + score_text(*round.score));
    }
    // Added for each round, even one without a summary or score, so that the list of decisions has
    // no gaps.
    decisions.push_back("R" + number + " " + round.decision);
    add_once(report.focus_areas, round.session_type);
    add_once(report.common_feedback, round.decision);
  }
  report.summary = summaries.empty() ? std::string(texts.no_summaries) : joined(summaries);
  // A single round has nothing to differ from. With two or more the line appears even when they
  // agree, as "R1 Hire · R2 Hire".
  if (rounds.size() >= 2) report.conflicting_feedback.push_back(joined(decisions));
  // back() on an empty vector is undefined, so no rounds gives an empty recommendation.
  report.overall_recommendation = rounds.empty() ? "" : rounds.back().decision;
  report.rounds = rounds;
  return report;
}

}  // namespace reports

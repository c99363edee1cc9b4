/*
 * Turns lists, free text and stored JSON into the short texts and values that prompts are built
 * from. Both list formatters answer for the empty list themselves and pass anything else to
 * dash_lines, which works on views and copies each text once, into the result. bulletize walks its
 * input line by line through views in the same way.
 */
#include "suggestions/context_lists.h"

#include <cstddef>

#include "json/json.h"
#include "text/text.h"

namespace suggestions {
namespace {

// Bounds the briefing, job-description and resume blocks of every prompt.
constexpr std::size_t kMaxBulletLines = 40;

constexpr std::string_view kBulletSign = "\u2022";

std::string dash_lines(const std::vector<std::string_view>& texts) {
  std::string lines;
  for (std::string_view text : texts) {
    // Each line adds at least "- ", so lines is empty only before the first text, even when a text
    // itself is empty.
    if (!lines.empty()) lines += '\n';
    lines.append("- ").append(text);
  }
  return lines;
}

}  // namespace

std::string format_list(const std::vector<sessions::QuestionAskedEntry>& entries) {
  if (entries.empty()) return "(none yet)";
  std::vector<std::string_view> texts;
  texts.reserve(entries.size());
  for (const sessions::QuestionAskedEntry& entry : entries) texts.push_back(entry.text);
  return dash_lines(texts);
}

std::string format_string_list(const std::vector<std::string>& texts) {
  if (texts.empty()) return "(none)";
  return dash_lines({texts.begin(), texts.end()});
}

nlohmann::json json_or_null(std::string_view stored) {
  const std::string_view trimmed = text::trim(stored);
  if (trimmed.empty() || trimmed == "null") return nullptr;
  Result<nlohmann::json> value = json::parse(trimmed);
  if (!value) return nullptr;
  return std::move(*value);
}

std::string bulletize(std::string_view text, std::string_view label) {
  const std::string_view trimmed = text::trim(text);
  if (trimmed.empty()) return "- (" + std::string(label) + " unavailable)";

  std::string bullets;
  std::size_t kept = 0;
  std::string_view rest = trimmed;
  while (!rest.empty() && kept < kMaxBulletLines) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    line = text::trim(line);
    // Skipped before kept is raised, so blank lines do not use up the limit: 50 lines with 10
    // blank ones keep all 40 others.
    if (line.empty()) continue;

    if (kept++ > 0) bullets += '\n';
    if (!line.starts_with('-') && !line.starts_with(kBulletSign)) bullets += "- ";
    bullets += line;
  }
  return bullets;
}

}  // namespace suggestions

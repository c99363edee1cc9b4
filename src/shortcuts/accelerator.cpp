/*
 * Turns shortcut text such as "Ctrl+Shift+K" into an Accelerator: modifier bits and one canonical
 * key name. The text is split at each plus sign, then each piece is upper-cased and read as a
 * modifier or else as the key. Modifiers must come before the key, and the first piece that breaks
 * the rules ends the parse with an error.
 */
#include "shortcuts/accelerator.h"

#include <array>
#include <optional>
#include <vector>

#include "text/text.h"

namespace shortcuts {
namespace {

// Expects upper case. CMDORCTRL and its variants give kSuper, not kControl.
std::optional<std::uint8_t> modifier_named(const std::string& token) {
  if (token == "SHIFT") return kShift;
  if (token == "CTRL" || token == "CONTROL") return kControl;
  if (token == "ALT" || token == "OPTION") return kAlt;
  for (const char* name : {"SUPER", "CMD", "COMMAND", "CMDORCTRL", "CMDORCONTROL", "COMMANDORCTRL",
                           "COMMANDORCONTROL"}) {
    if (token == name) return kSuper;
  }
  return std::nullopt;
}

// The key's canonical name, or none when the token names no key.
std::optional<std::string> key_named(const std::string& token) {
  if (token.size() == 1) {
    const char c = token[0];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return token;
    if (std::string_view(",./;'[]\\-=`").find(c) != std::string_view::npos) return token;
    return std::nullopt;
  }
  if (token.size() <= 3 && token[0] == 'F') {
    int number = 0;
    for (std::size_t i = 1; i < token.size(); ++i) {
      if (token[i] < '0' || token[i] > '9') return std::nullopt;
      number = number * 10 + (token[i] - '0');
    }
    // F24 gives 2 * 10 + 4 = 24 and passes; F25 is out of range, and F05 is refused for its
    // leading zero.
    if (number >= 1 && number <= 24 && token[1] != '0') return token;
    return std::nullopt;
  }
  static const std::array<std::pair<std::string_view, std::string_view>, 24> kNamed = {{
      {"UP", "UP"},          {"DOWN", "DOWN"},         {"LEFT", "LEFT"},       {"RIGHT", "RIGHT"},
      {"ARROWUP", "UP"},     {"ARROWDOWN", "DOWN"},    {"ARROWLEFT", "LEFT"},  {"ARROWRIGHT", "RIGHT"},
      {"SPACE", "SPACE"},    {"ENTER", "ENTER"},       {"RETURN", "ENTER"},    {"TAB", "TAB"},
      {"ESCAPE", "ESCAPE"},  {"ESC", "ESCAPE"},        {"BACKSPACE", "BACKSPACE"}, {"DELETE", "DELETE"},
      {"INSERT", "INSERT"},  {"HOME", "HOME"},         {"END", "END"},         {"PAGEUP", "PAGEUP"},
      {"PAGEDOWN", "PAGEDOWN"}, {"COMMA", ","},        {"PERIOD", "."},        {"SLASH", "/"},
  }};
  // Aliases collapse here: RETURN and ENTER both give ENTER.
  for (const auto& [name, canonical] : kNamed) {
    if (token == name) return std::string(canonical);
  }
  return std::nullopt;
}

// The views point into text, which must outlive them. Empty pieces are kept: "Ctrl++" gives "Ctrl"
// and two empty ones, which the parser refuses.
std::vector<std::string_view> split_on_plus(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  for (;;) {
    const std::size_t plus = text.find('+', start);
    tokens.push_back(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    if (plus == std::string_view::npos) return tokens;
    start = plus + 1;
  }
}

}  // namespace

Result<Accelerator> parse_accelerator(std::string_view text) {
  std::vector<std::string_view> tokens = split_on_plus(text);
  // A lone token is not trimmed, so " K" names no key.
  if (tokens.size() > 1) {
    for (std::string_view& token : tokens) token = text::trim(token);
  }
  Accelerator accelerator;
  bool has_key = false;
  for (const std::string_view raw : tokens) {
    if (raw.empty()) return error("empty token in shortcut");
    const std::string token = text::ascii_uppercase(raw);
    // A modifier word counts only before the key and beside another token: "Shift" alone is looked
    // up as a key and fails, and "K+Shift" fails below. "Ctrl+Control+K" just sets the same bit
    // twice.
    if (std::optional<std::uint8_t> modifier = modifier_named(token); modifier && !has_key && tokens.size() > 1) {
      accelerator.modifiers |= *modifier;
      continue;
    }
    if (has_key) return error("unexpected key \"" + std::string(raw) + "\" after the key");
    std::optional<std::string> key = key_named(token);
    if (!key) return error("unknown key \"" + std::string(raw) + "\"");
    accelerator.key = std::move(*key);
    has_key = true;
  }
  // Reached when every token was a modifier, as in "Ctrl+Shift".
  if (!has_key) return error("shortcut has no key");
  return accelerator;
}

}  // namespace shortcuts

/*
 * Reads a .env file into name and value pairs and puts them into the process environment.
 * load_env_file reads the file under a size limit, then parses its whole text, and sets variables
 * only after both have succeeded. EnvParser keeps a position and a line count that the main loop
 * and the double-quote reader both move forward through take_line, so a value may span lines
 * without the loop seeing them again. Failures travel as Result values, and those of the parser
 * name the line.
 */
#include "app/env_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace app {
namespace {

// A `.env` file is a handful of lines; anything larger is not one.
constexpr std::uintmax_t kMaxEnvFileBytes = 1 << 20;

// The carriage return counts as blank so that trim removes it from lines that end in CRLF.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool is_name_start(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9') || c == '.'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Walks the text line by line; quoted values may consume further lines.
class EnvParser {
 public:
  explicit EnvParser(std::string_view text) : text_(text) {}

  Result<EnvEntries> parse() {
    EnvEntries entries;
    while (pos_ < text_.size()) {
      std::string_view line = take_line();
      // Kept aside because a multi-line value moves line_ on; an error then names the line where
      // the entry began.
      const std::size_t line_number = line_;
      std::string_view rest = trim(line);
      if (rest.empty() || rest.front() == '#') continue;
      // Both spellings of the prefix are 7 characters long, hence the one substr.
      if (rest.starts_with("export ") || rest.starts_with("export\t")) rest = trim(rest.substr(7));

      std::size_t name_end = 0;
      while (name_end < rest.size() && is_name_char(rest[name_end])) ++name_end;
      std::string name(rest.substr(0, name_end));
      if (name.empty() || !is_name_start(name.front())) return fail(line_number, "invalid variable name");
      rest = trim(rest.substr(name_end));
      if (rest.empty() || rest.front() != '=') return fail(line_number, "expected KEY=VALUE");
      rest = trim(rest.substr(1));

      Result<std::string> value = parse_value(rest, line_number);
      if (!value) return error(value.error());
      entries.emplace_back(std::move(name), std::move(*value));
    }
    return entries;
  }

 private:
  // Steps past the newline but leaves it out of the returned line. A last line without a newline
  // ends at the end of the text.
  std::string_view take_line() {
    const std::size_t end = text_.find('\n', pos_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    std::string_view line = text_.substr(pos_, stop - pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    ++line_;
    return line;
  }

  static Error fail(std::size_t line_number, const char* reason) {
    return error("line " + std::to_string(line_number) + ": " + reason);
  }

  // rest is the text after `=` on the current line; pos_ is already past it.
  Result<std::string> parse_value(std::string_view rest, std::size_t line_number) {
    if (rest.empty()) return std::string();
    if (rest.front() == '\'') {
      // Searched for in this line only, so a single-quoted value cannot span lines.
      const std::size_t close = rest.find('\'', 1);
      if (close == std::string_view::npos) return fail(line_number, "unterminated quoted value");
      if (!only_comment_after(rest.substr(close + 1))) return fail(line_number, "text after the closing quote");
      return std::string(rest.substr(1, close - 1));
    }
    if (rest.front() == '"') return parse_double_quoted(rest.substr(1), line_number);

    const std::size_t comment = rest.find(" #");
    const std::size_t tab_comment = rest.find("\t#");
    // npos is the largest value, so min picks the earlier comment, or the whole text when there is
    // none. The # needs a blank before it: a#b # c gives a#b.
    return std::string(trim(rest.substr(0, std::min(comment, tab_comment))));
  }

  Result<std::string> parse_double_quoted(std::string_view rest, std::size_t line_number) {
    std::string value;
    for (;;) {
      for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '"') {
          if (!only_comment_after(rest.substr(i + 1))) return fail(line_number, "text after the closing quote");
          return value;
        }
        // A backslash that ends the line has nothing to escape and stays in the value.
        if (c != '\\' || i + 1 == rest.size()) {
          value += c;
          continue;
        }
        // Moving past the escaped character here keeps \" from closing the value. Unknown escapes
        // keep their backslash: \d stays \d.
        switch (const char escaped = rest[++i]) {
          case 'n': value += '\n'; break;
          case 't': value += '\t'; break;
          case 'r': value += '\r'; break;
          case '"': case '\\': case '$': case '\'': value += escaped; break;
          default: value += '\\'; value += escaped; break;
        }
      }
      if (pos_ >= text_.size()) return fail(line_number, "unterminated quoted value");
      // take_line dropped the newline, so it is put back into the value.
      value += '\n';
      rest = take_line();
    }
  }

  static bool only_comment_after(std::string_view tail) {
    tail = trim(tail);
    return tail.empty() || tail.front() == '#';
  }

  // A view, not a copy: the text must outlive the parser.
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 0;
};

Result<std::string> read_small_file(const std::filesystem::path& path) {
  std::error_code failure;
  if (std::filesystem::is_directory(path, failure)) return error("Is a directory");
  const std::uintmax_t size = std::filesystem::file_size(path, failure);
  if (failure) return error(failure.message());
  // Checked before reading, so that a huge file is not pulled into memory.
  if (size > kMaxEnvFileBytes) return error("file is larger than 1 MiB");
  std::ifstream in(path, std::ios::binary);
  if (!in) return error(std::strerror(errno));
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return error("read failed");
  return text;
}

}  // namespace

Result<EnvEntries> parse_env_text(std::string_view text) {
  // Editors on some systems save UTF-8 with a byte-order mark.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return EnvParser(text).parse();
}

Result<void> load_env_file(const std::filesystem::path& path) {
  Result<std::string> text = read_small_file(path);
  if (!text) return error(text.error());
  Result<EnvEntries> entries = parse_env_text(*text);
  if (!entries) return error(entries.error());
  // A name that occurs twice in the file keeps its first value, as the second setenv finds it
  // already set.
  for (const auto& [name, value] : *entries) setenv(name.c_str(), value.c_str(), /*overwrite=*/0);
  return {};
}

}  // namespace app

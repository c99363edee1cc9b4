#include "text/unicode_case.h"

#include <unicode/ucasemap.h>

#include <memory>

#include "text/utf8.h"

namespace text {

std::string unicode_lowercase(std::string_view text) {
  if (text.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  // The root locale: no Turkish or Lithuanian special rules, whatever the user's settings.
  std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status),
                                                          &ucasemap_close);
  if (U_FAILURE(status)) return std::string(text);

  // Lower-casing grows UTF-8 text by at most a few bytes per character; one
  // retry with the exact size covers the rest.
  std::string lower(text.size() + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = U_ZERO_ERROR;
    const int32_t length = ucasemap_utf8ToLower(map.get(), lower.data(), static_cast<int32_t>(lower.size()),
                                                text.data(), static_cast<int32_t>(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      lower.assign(static_cast<std::size_t>(length), '\0');
      continue;
    }
    if (U_FAILURE(status)) return std::string(text);
    lower.resize(static_cast<std::size_t>(length));
    return lower;
  }
  return std::string(text);
}

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) {
    const std::size_t length = utf8_sequence_length(text, at);
    at += length == 0 ? 1 : length;
  }
  return count;
}

}  // namespace text

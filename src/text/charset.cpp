/*
 * Converts received bytes to UTF-8, with iconv for a named charset and a direct check of the
 * sequences otherwise. Either way a bad byte becomes U+FFFD and decoding resumes at the next byte,
 * so the input is always read to its end.
 */
#include "text/charset.h"

#include <iconv.h>

#include <cerrno>

#include "text/text.h"
#include "text/utf8.h"

namespace text {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Length 0 means no valid sequence starts here. Only this one byte is skipped, so good text
    // right after it is kept.
    const std::size_t length = utf8_sequence_length(bytes, i);
    if (length == 0) {
      out += kReplacement;
      ++i;
    } else {
      out.append(bytes.data() + i, length);
      i += length;
    }
  }
  return out;
}

bool names_utf8(const std::string& charset) { return charset.empty() || charset == "utf-8" || charset == "utf8"; }

}  // namespace

std::string decode_to_utf8(std::string_view bytes, std::string_view charset) {
  const std::string name = ascii_lowercase(trim(charset));
  if (names_utf8(name)) return lossy_utf8(bytes);
  iconv_t converter = iconv_open("UTF-8", name.c_str());
  // iconv does not know the name, so the bytes are read as UTF-8.
  if (converter == reinterpret_cast<iconv_t>(-1)) return lossy_utf8(bytes);

  std::string out;
  char buffer[4096];
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    char* write = buffer;
    std::size_t write_left = sizeof buffer;
    const std::size_t converted = iconv(converter, &in, &in_left, &write, &write_left);
    // Appended before the result is tested, because iconv may have converted some characters
    // before it stopped.
    out.append(buffer, static_cast<std::size_t>(write - buffer));
    if (converted != static_cast<std::size_t>(-1)) continue;
    // The buffer is merely full; in and in_left already stand at the rest of the input.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: a byte that starts no character here.
    out += kReplacement;
    // iconv stops at the offending byte, so stepping over it by hand is what keeps the loop from
    // stalling.
    ++in;
    --in_left;
  }
  iconv_close(converter);
  return out;
}

std::string charset_of_content_type(std::string_view content_type) {
  std::size_t at = 0;
  while ((at = content_type.find(';', at)) != std::string_view::npos) {
    ++at;
    // For the last parameter find gives npos, and substr cuts the oversized length at the end of
    // the text.
    std::string_view parameter = trim(content_type.substr(at, content_type.find(';', at) - at));
    const std::size_t equals = parameter.find('=');
    if (equals == std::string_view::npos) continue;
    if (ascii_lowercase(trim(parameter.substr(0, equals))) != "charset") continue;
    std::string_view value = trim(parameter.substr(equals + 1));
    // The size test leaves a lone quote mark alone, which would otherwise count as both the
    // opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return std::string(value);
  }
  return "";
}

}  // namespace text

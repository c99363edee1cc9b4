// A long transcript as the overlay forms its lines, for the benchmarks that
// save one: about 100 bytes a line, with quotes to escape and Arabic kept as
// UTF-8.
#pragma once

#include <string>
#include <vector>

namespace bench {

// count lines, interviewer and candidate in turn; ending is appended to the
// last line, so that two transcripts can differ in it alone.
inline std::vector<std::string> overlay_transcript_lines(int count, const std::string& ending) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    lines.push_back(i % 2 == 0 ? "[interviewer] [EN] Line " + std::to_string(i) +
                                     ": how did the \"orders\" service behave under peak load last quarter?"
                               : "[candidate] [AR/EN] Line " + std::to_string(i) +
                                     ": we queued writes, \u0648\u0643\u0627\u0646 \u0627\u0644\u0641\u0631\u0642 "
                                     "\u0648\u0627\u0636\u062D\u0627 in the p99 latency.");
  }
  if (!lines.empty()) lines.back() += ending;
  return lines;
}

}  // namespace bench

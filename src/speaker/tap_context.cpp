#include "speaker/tap_context.h"

#include <string>

namespace speaker {
namespace {

// The producer runs on the sound server's thread: one write per line, so that
// other threads' output does not cut into it.
void write_line(std::ostream& lines, const char* text) {
  std::string line(text);
  line.push_back('\n');
  lines << line << std::flush;
}

}  // namespace

void process_audio_data(TapContext& context, std::span<const float> samples, std::ostream& lines) {
  const std::size_t pushed = context.ring.push(samples);
  if (pushed < samples.size()) {
    const std::uint32_t count = context.short_pushes.fetch_add(1, std::memory_order_relaxed) + 1;
    if (count >= TapContext::kTerminateFromShortPush) {
      write_line(lines, kAudioOverflowCritical);
      context.terminate.store(true, std::memory_order_release);
      return;
    }
    if (count == TapContext::kWarnAtShortPush) write_line(lines, kAudioDropsWarning);
  } else {
    context.short_pushes.store(0, std::memory_order_relaxed);
  }
  context.waker.signal();
}

void end_audio_data(TapContext& context) {
  context.terminate.store(true, std::memory_order_release);
  context.waker.signal();
}

}  // namespace speaker

/*
 * Gathers one utterance per call in two phases. wait_for_speech scans the incoming audio window by
 * window and hands over the first loud window with everything behind it; the loop in
 * collect_speech_utterance_blocking then grows that same vector. There, one silence counter, fed
 * by quiet windows, muted chunks and empty receives alike, decides when the speech has ended.
 * Endings of that loop pass through the finished lambda, which drops an utterance that is too
 * short, except for a stop, which discards the audio directly.
 */
#include "speaker/utterance_collector.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>

#include "text/decimal.h"

namespace speaker {
namespace {

constexpr std::size_t kWindow = 1024;
constexpr float kSpeechRms = 0.01f;
constexpr int kSilenceSeconds = 3;

// Summed, averaged and rooted in 32-bit float, in order, so that the
// threshold falls where it always has.
bool is_speech(std::span<const float> window) {
  float sum = 0.0f;
  for (float sample : window) sum += sample * sample;
  // Divides by kWindow and not by the span's size, so a caller must pass exactly 1,024 samples.
  // With half of them at 0.02 and the rest 0, the mean square is 0.0002 and the RMS about 0.014,
  // which counts as speech.
  return std::sqrt(sum / static_cast<float>(kWindow)) >= kSpeechRms;
}

bool is_set(const std::atomic<bool>& flag) { return flag.load(std::memory_order_acquire); }

// The waiting phase: the first loud window and everything pending behind it,
// or nothing when the stop flag or the stream's failure ended the wait.
std::optional<std::vector<float>> wait_for_speech(MicCapture& mic, const std::atomic<bool>& stop,
                                                  const std::atomic<bool>& muted,
                                                  std::chrono::steady_clock::duration receive_timeout,
                                                  std::ostream& out) {
  std::vector<float> pending;
  while (!is_set(stop)) {
    std::optional<Chunk> chunk = mic.receive(receive_timeout);
    if (!chunk) {
      // An empty receive is either a timeout or the end of the stream, and failure() tells them
      // apart. After a timeout the loop goes round to read the stop flag again.
      if (mic.failure()) break;
      continue;
    }
    print_chunk_line(out, *chunk);
    if (is_set(muted)) continue;
    pending.insert(pending.end(), chunk->begin(), chunk->end());
    std::size_t start = 0;
    // start never passes the end of pending, so the unsigned subtraction cannot wrap. With 2,500
    // quiet samples, the windows at 0 and 1,024 are tested and the last 452 samples wait for the
    // next chunk.
    for (; pending.size() - start >= kWindow; start += kWindow) {
      const std::span<const float> window(pending.data() + start, kWindow);
      if (is_speech(window)) return std::vector<float>(pending.begin() + static_cast<std::ptrdiff_t>(start), pending.end());
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(start));
  }
  return std::nullopt;
}

}  // namespace

float peak_amplitude(std::span<const float> samples) {
  float peak = 0.0f;
  for (float sample : samples) peak = std::max(peak, std::fabs(sample));
  return peak;
}

std::string format_amplitude(float value) { return text::fixed_decimals(value, 4); }

void print_chunk_line(std::ostream& out, const Chunk& chunk) {
  out << "AUDIO: Chunk received, " << chunk.size() * 4 << " bytes, peak amplitude "
      << format_amplitude(peak_amplitude(chunk)) << std::endl;
}

// rate is declared first and so is set before the limits that read it. At 48,000 Hz they are
// 144,000 samples of silence, 9,600 per empty receive, 576,000 at most and 12,000 at least.
CollectorLimits::CollectorLimits(std::uint32_t sample_rate)
    : rate(std::max<std::uint32_t>(sample_rate, 1)),
      silence_limit(static_cast<std::size_t>(static_cast<float>(rate) * 3.0f)),
      timeout_credit(rate / 5),
      length_cap(static_cast<std::size_t>(static_cast<float>(rate) * 12.0f)),
      minimum_length(rate / 4) {}

Collection collect_speech_utterance_blocking(MicCapture& mic, const std::atomic<bool>& stop,
                                             const std::atomic<bool>& muted,
                                             std::chrono::steady_clock::duration receive_timeout,
                                             std::ostream& out) {
  const CollectorLimits limits(mic.sample_rate());
  out << "AUDIO: Waiting for speech\u2026" << std::endl;
  if (is_set(stop)) return {};

  std::optional<std::vector<float>> started = wait_for_speech(mic, stop, muted, receive_timeout, out);
  if (!started) return {is_set(stop) ? Collection::End::stopped : Collection::End::failed, {}};
  std::vector<float> utterance = std::move(*started);
  out << "AUDIO: Speech detected, collecting until " << kSilenceSeconds << "s silence\u2026" << std::endl;
  if (is_set(stop)) return {};

  // Counted in samples. The audio handed over by wait_for_speech is not judged again: the count
  // starts at zero and window fills from later chunks only.
  std::size_t silence = 0;
  std::vector<float> window;
  window.reserve(kWindow);
  const auto finished = [&] {
    if (utterance.size() < limits.minimum_length) {
      out << "AUDIO: Silence detected, skipping chunk" << std::endl;
      return Collection{Collection::End::skipped, {}};
    }
    const float seconds = static_cast<float>(utterance.size()) / static_cast<float>(limits.rate);
    out << "AUDIO: Speech detected, sending to STT (" << utterance.size() << " samples, " << text::fixed_decimals(seconds, 2)
        << "s)" << std::endl;
    return Collection{Collection::End::utterance, std::move(utterance)};
  };

  for (;;) {
    // Tested between chunks, so an utterance may exceed the cap by part of its last chunk.
    if (utterance.size() >= limits.length_cap) return finished();
    if (std::optional<Chunk> chunk = mic.receive(receive_timeout); !chunk) {
      if (mic.failure()) return finished();
      // The credit is fixed, whatever receive_timeout is. At 48,000 Hz, fifteen empty receives add
      // 15 x 9,600 = 144,000 and reach the limit.
      silence += limits.timeout_credit;
      if (silence >= limits.silence_limit && utterance.size() > kWindow) return finished();
    } else {
      print_chunk_line(out, *chunk);
      if (is_set(muted)) {
        silence += chunk->size();
        if (silence >= limits.silence_limit) return finished();
      } else {
        // Samples after the silence limit belong to no utterance.
        for (float sample : *chunk) {
          utterance.push_back(sample);
          window.push_back(sample);
          if (window.size() == kWindow) {
            // A loud window also wipes out silence credited by timeouts and muted chunks. At
            // 48,000 Hz it takes 141 quiet windows (144,384 samples) to reach the limit by
            // themselves.
            silence = is_speech(window) ? 0 : silence + kWindow;
            window.clear();
          }
          if (silence >= limits.silence_limit) return finished();
        }
      }
    }
    if (is_set(stop)) return {};
  }
}

}  // namespace speaker

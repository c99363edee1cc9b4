// Cutting the microphone's chunks into utterances by a simple energy rule.
//
// Waits for a 1,024-sample window whose RMS is 0.01 or more, then collects
// until three seconds of quiet (counted in whole windows), twelve seconds in
// all, or a stop request. Once the microphone's stream has failed and all it
// delivered before was read, an utterance being collected is finished as it
// stands and a wait for speech ends. Chunks received while muted join no
// utterance. Keeps no state between calls: the transcription loop calls it
// again and again on the same capture, and the audio that queued meanwhile is
// read in order.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "speaker/mic_capture.h"

namespace speaker {

inline constexpr std::chrono::milliseconds kReceiveTimeout{200};

struct Collection {
  enum class End {
    stopped,    // the stop flag was seen; samples is empty
    skipped,    // collected, but shorter than a quarter second; samples is empty
    utterance,  // samples holds the utterance at the device rate, oldest first
    failed,     // the stream failed while waiting for speech (MicCapture::failure); samples is empty
  };
  End end = End::stopped;
  std::vector<float> samples;
};

// Limits in samples at a device rate (0 is taken as 1 Hz).
struct CollectorLimits {
  explicit CollectorLimits(std::uint32_t sample_rate);
  std::uint32_t rate;
  std::size_t silence_limit;   // rate x 3.0 in 32-bit float, truncated
  std::size_t timeout_credit;  // rate / 5: silence added per empty receive
  std::size_t length_cap;      // rate x 12.0 in 32-bit float, truncated
  std::size_t minimum_length;  // rate / 4
};

// The largest absolute sample; 0 for none.
float peak_amplitude(std::span<const float> samples);

// An amplitude as printed in the audio lines: four decimals.
std::string format_amplitude(float value);

// "AUDIO: Chunk received, {} bytes, peak amplitude {:.4}" for one chunk.
void print_chunk_line(std::ostream& out, const Chunk& chunk);

// Blocks until one of the four ends. The stop flag is read after every
// receive, the muted flag once per chunk; each receive waits at most
// receive_timeout. Writes one line per chunk and the phase lines to out.
Collection collect_speech_utterance_blocking(MicCapture& mic, const std::atomic<bool>& stop,
                                             const std::atomic<bool>& muted,
                                             std::chrono::steady_clock::duration receive_timeout = kReceiveTimeout,
                                             std::ostream& out = std::cout);

}  // namespace speaker

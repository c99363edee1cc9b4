// VoiceActivityDetector: cuts a stream of samples into utterances by energy.
//
// Samples are analysed in chunks of hop_size, one after the other without
// overlap. Each chunk is gated (apply_noise_gate) and is speech when its RMS
// (summed in 32-bit float) exceeds sensitivity_rms, or else its peak exceeds
// peak_threshold. A speech chunk opens an utterance, which starts with the
// pre-roll: the most recent hop_size x pre_speech_chunks gated samples from
// before it. silence_chunks non-speech chunks in a row end the utterance: with
// fewer than min_speech_chunks speech chunks it is discarded, otherwise its
// trailing silence is cut to 150 ms and it is handed on. An utterance longer
// than sample_rate x 30 samples is handed on at once, whole and unchecked.
// A hop_size of 0 forms no chunk, so nothing is ever reported.
//
// Not thread-safe: one thread pushes, and the reports arrive on that thread,
// inside push().
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "speaker/vad_config.h"

namespace speaker {

// Where the detector's findings go. The spans are valid only during the call,
// and the receiver may change their samples.
class VoiceActivityEvents {
 public:
  virtual ~VoiceActivityEvents() = default;
  virtual void speech_started() = 0;
  // Ended by silence, long enough, trailing silence trimmed.
  virtual void utterance_ended(std::span<float> utterance) = 0;
  // Grew past the flush limit while speech went on.
  virtual void utterance_flushed(std::span<float> utterance) = 0;
  // Ended by silence with too few speech chunks.
  virtual void utterance_discarded() = 0;
};

class VoiceActivityDetector {
 public:
  // Reserves the pre-roll; throws std::length_error or std::bad_alloc when
  // hop_size x pre_speech_chunks samples cannot be held. events must outlive
  // the detector.
  VoiceActivityDetector(const commands::VadConfig& config, std::uint32_t sample_rate, VoiceActivityEvents& events);

  void push(float sample) {
    if (config_.hop_size == 0) return;
    chunk_.push_back(sample);
    if (chunk_.size() == config_.hop_size) analyse_chunk();
  }

 private:
  // A fixed-size first-in first-out window over the latest samples.
  class PreRoll {
   public:
    explicit PreRoll(std::size_t capacity) : samples_(capacity) {}
    void append(std::span<const float> samples);
    // Appends the held samples, oldest first, to out and empties the window.
    void move_into(std::vector<float>& out);

   private:
    std::vector<float> samples_;
    std::size_t oldest_ = 0;
    std::size_t count_ = 0;
  };

  void analyse_chunk();
  bool is_speech() const;
  void on_speech();
  void on_silence_in_speech();
  void end_utterance();
  void close_utterance();

  const commands::VadConfig config_;
  const std::uint32_t sample_rate_;
  const std::size_t flush_limit_;
  VoiceActivityEvents& events_;
  std::vector<float> chunk_;
  PreRoll pre_roll_;
  std::vector<float> utterance_;
  bool in_speech_ = false;
  std::size_t speech_chunks_ = 0;
  std::size_t silence_chunks_ = 0;
};

}  // namespace speaker

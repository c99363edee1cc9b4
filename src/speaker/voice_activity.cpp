/*
 * Runs a small state machine over whole chunks. push() fills chunk_, and analyse_chunk sends each
 * full one down one of three paths: speech, silence inside an utterance, or the pre-roll. Outside
 * speech utterance_ is empty and quiet chunks go to the pre-roll; the next speech chunk moves them
 * to the front of utterance_. Reports lend out spans of utterance_, so close_utterance must come
 * after them.
 */
#include "speaker/voice_activity.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "speaker/noise_gate.h"

namespace speaker {
namespace {

// An utterance longer than this is handed on while speech goes on.
constexpr std::size_t kFlushSeconds = 30;
// How much of an utterance's trailing silence is kept, in hundredths of a second.
constexpr std::uint64_t kKeptSilenceCentiseconds = 15;

std::size_t pre_roll_capacity(const commands::VadConfig& config) {
  std::size_t capacity = 0;
  // A wrapped product would size the ring far below what the settings ask for.
  if (__builtin_mul_overflow(config.hop_size, config.pre_speech_chunks, &capacity)) {
    throw std::length_error("the pre-roll of hop_size x pre_speech_chunks samples is too large");
  }
  return capacity;
}

}  // namespace

void VoiceActivityDetector::PreRoll::append(std::span<const float> samples) {
  const std::size_t capacity = samples_.size();
  if (capacity == 0) return;
  // Only the newest capacity samples can stay.
  if (samples.size() > capacity) samples = samples.last(capacity);
  for (const float sample : samples) {
    // The slot after the newest sample; both terms are at most capacity, so one subtraction is
    // enough to wrap. In a full ring of 4 with oldest_ at 1, slot 5 becomes 1: the oldest sample
    // is overwritten and oldest_ moves to 2.
    std::size_t slot = oldest_ + count_;
    if (slot >= capacity) slot -= capacity;
    samples_[slot] = sample;
    if (count_ < capacity) {
      ++count_;
    } else if (++oldest_ == capacity) {
      oldest_ = 0;
    }
  }
}

void VoiceActivityDetector::PreRoll::move_into(std::vector<float>& out) {
  // The held samples may run past the end of the ring, so they are copied in two runs. With 4
  // slots, all full, and oldest_ at 3, slot 3 goes first, then slots 0 to 2.
  const std::size_t first_run = std::min(count_, samples_.size() - oldest_);
  out.insert(out.end(), samples_.begin() + static_cast<std::ptrdiff_t>(oldest_),
             samples_.begin() + static_cast<std::ptrdiff_t>(oldest_ + first_run));
  out.insert(out.end(), samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(count_ - first_run));
  oldest_ = 0;
  count_ = 0;
}

VoiceActivityDetector::VoiceActivityDetector(const commands::VadConfig& config, std::uint32_t sample_rate,
                                             VoiceActivityEvents& events)
    : config_(config), sample_rate_(sample_rate), flush_limit_(std::size_t{sample_rate} * kFlushSeconds),
      events_(events), pre_roll_(pre_roll_capacity(config)) {
  chunk_.reserve(config.hop_size);
}

void VoiceActivityDetector::analyse_chunk() {
  // Gated first, so that the speech test, the pre-roll and the utterance all see the same samples.
  apply_noise_gate(chunk_, config_.noise_gate_threshold);
  if (is_speech()) {
    on_speech();
  } else if (in_speech_) {
    on_silence_in_speech();
  } else {
    pre_roll_.append(chunk_);
  }
  chunk_.clear();
}

bool VoiceActivityDetector::is_speech() const {
  float sum_of_squares = 0.0f;
  float peak = 0.0f;
  for (const float sample : chunk_) {
    sum_of_squares += sample * sample;
    peak = std::max(peak, std::fabs(sample));
  }
  const float rms = std::sqrt(sum_of_squares / static_cast<float>(chunk_.size()));
  return rms > config_.sensitivity_rms || peak > config_.peak_threshold;
}

void VoiceActivityDetector::on_speech() {
  if (!in_speech_) {
    in_speech_ = true;
    speech_chunks_ = 0;
    pre_roll_.move_into(utterance_);
    events_.speech_started();
  }
  ++speech_chunks_;
  utterance_.insert(utterance_.end(), chunk_.begin(), chunk_.end());
  silence_chunks_ = 0;
  // Checked on speech chunks only. Closing clears in_speech_, so the next speech chunk opens a new
  // utterance and reports speech_started again.
  if (utterance_.size() > flush_limit_) {
    events_.utterance_flushed(utterance_);
    close_utterance();
  }
}

void VoiceActivityDetector::on_silence_in_speech() {
  ++silence_chunks_;
  // Kept for now, so that a pause shorter than the limit stays inside the utterance.
  utterance_.insert(utterance_.end(), chunk_.begin(), chunk_.end());
  if (silence_chunks_ < config_.silence_chunks) return;
  end_utterance();
  close_utterance();
}

void VoiceActivityDetector::end_utterance() {
  if (speech_chunks_ < config_.min_speech_chunks || utterance_.empty()) {
    events_.utterance_discarded();
    return;
  }
  const std::uint64_t trailing = std::uint64_t{config_.hop_size} * silence_chunks_;
  const std::uint64_t keep = std::uint64_t{sample_rate_} * kKeptSilenceCentiseconds / 100;
  // At 48,000 Hz with a hop_size of 1024 and 45 silent chunks, trailing is 46,080 and keep is
  // 7,200, so 38,880 samples are cut. Silence already shorter than keep is left whole.
  const std::uint64_t cut = trailing > keep ? trailing - keep : 0;
  std::span<float> kept = utterance_;
  if (kept.size() > cut) kept = kept.first(kept.size() - cut);
  events_.utterance_ended(kept);
}

void VoiceActivityDetector::close_utterance() {
  utterance_.clear();
  in_speech_ = false;
  speech_chunks_ = 0;
  silence_chunks_ = 0;
}

}  // namespace speaker

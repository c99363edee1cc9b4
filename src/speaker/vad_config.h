// The voice-activity settings of system-audio capture.
#pragma once

#include <cstddef>
#include <cstdint>

namespace speaker::commands {

struct VadConfig {
  bool enabled = true;
  std::size_t hop_size = 1024;
  float sensitivity_rms = 0.012f;
  float peak_threshold = 0.035f;
  std::size_t silence_chunks = 45;
  std::size_t min_speech_chunks = 7;
  std::size_t pre_speech_chunks = 12;
  float noise_gate_threshold = 0.003f;
  std::uint64_t max_recording_duration_secs = 180;
};

}  // namespace speaker::commands

// The voice-activity settings of system-audio capture, and their JSON form.
//
// JSON: one object with the nine keys below in this order, all required
// (other keys are ignored), or an array of the nine values in the same order.
// Integers must be non-negative JSON integers, the floats any JSON number,
// narrowed to 32-bit; floats are written as the shortest text that reads back
// as the same 32-bit float (0.012f as 0.012). A missing, repeated or mistyped
// key fails the read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "json/record.h"

namespace speaker::commands {

struct VadConfig {
  bool enabled = true;  // true: utterances by voice activity; false: one continuous recording
  std::size_t hop_size = 1024;  // samples per analysis chunk
  float sensitivity_rms = 0.012f;
  float peak_threshold = 0.035f;
  std::size_t silence_chunks = 45;
  std::size_t min_speech_chunks = 7;
  std::size_t pre_speech_chunks = 12;
  float noise_gate_threshold = 0.003f;
  std::uint64_t max_recording_duration_secs = 180;
};

}  // namespace speaker::commands

template <>
struct json::Record<speaker::commands::VadConfig> {
  using VadConfig = speaker::commands::VadConfig;
  static constexpr std::string_view name = "VadConfig";
  static constexpr auto fields = std::make_tuple(
      json::required("enabled", &VadConfig::enabled), json::required("hop_size", &VadConfig::hop_size),
      json::required("sensitivity_rms", &VadConfig::sensitivity_rms),
      json::required("peak_threshold", &VadConfig::peak_threshold),
      json::required("silence_chunks", &VadConfig::silence_chunks),
      json::required("min_speech_chunks", &VadConfig::min_speech_chunks),
      json::required("pre_speech_chunks", &VadConfig::pre_speech_chunks),
      json::required("noise_gate_threshold", &VadConfig::noise_gate_threshold),
      json::required("max_recording_duration_secs", &VadConfig::max_recording_duration_secs));
};

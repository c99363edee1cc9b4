/*
 * Refuses settings at the first rule they break; the hop_size rule must stay ahead of the pre-roll
 * rule, which divides by hop_size.
 */
#include "speaker/vad_config_check.h"

#include <cstddef>
#include <cstdint>

namespace speaker::commands {
namespace {

constexpr std::uint64_t kLongestRecordingSecs = 3600;
constexpr std::size_t kLargestHop = 65536;
constexpr std::size_t kLargestPreRoll = 960000;

}  // namespace

Result<void> check_vad_config(const VadConfig& config) {
  // Negating the whole range also refuses NaN, for which both comparisons are false.
  if (!(config.sensitivity_rms >= 0.0f && config.sensitivity_rms <= 1.0f)) {
    return error("Invalid sensitivity_rms: must be 0.0-1.0");
  }
  if (config.max_recording_duration_secs > kLongestRecordingSecs) {
    return error("Invalid max_recording_duration_secs: must be <= 3600 (1 hour)");
  }
  if (config.hop_size == 0 || config.hop_size > kLargestHop) return error("Invalid hop_size: must be 1-65536");
  // Divided rather than multiplied, so that no product can wrap round.
  if (config.pre_speech_chunks > kLargestPreRoll / config.hop_size) {
    // For a hop_size of 1024 the quotient is 937, so 938 chunks are refused.
    return error("Invalid pre_speech_chunks: hop_size x pre_speech_chunks must be at most 960000");
  }
  return {};
}

}  // namespace speaker::commands

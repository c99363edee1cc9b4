// The speech service's audio format: 16 kHz, mono, signed 16-bit PCM WAV; the
// same WAV writer serves other rates.
//
// Hand-written rather than taken from a resampling or audio library, because
// the output must be these numbers to the bit: a linear interpolation with no
// low-pass filter, and samples clamped, scaled by 32767 and truncated toward
// zero. Plain functions without state; thread-safe.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace speaker {

inline constexpr std::uint32_t kWavSampleRate = 16'000;
inline constexpr std::size_t kWavHeaderBytes = 44;

// samples (mono, -1 to 1, at sample_rate Hz) at 16 kHz: unchanged at 16 kHz,
// otherwise floor(count / ratio) samples, ratio = sample_rate / 16000, each
// interpolated between the two input samples around ratio x i. Fails with
// "Empty audio buffer after resampling" for no samples, a rate of 0 or an
// output of no samples.
Result<std::vector<float>> resample_to_16k(std::span<const float> samples, std::uint32_t sample_rate);

// A mono PCM WAV file at sample_rate: wav_header, then append_pcm16 of the
// samples.
Result<std::string> encode_wav(std::span<const float> samples, std::uint32_t sample_rate);

// The 44-byte header of a mono 16-bit PCM WAV file of sample_count samples at
// sample_rate. Fails only when the data would not fit its 32-bit sizes.
Result<std::string> wav_header(std::size_t sample_count, std::uint32_t sample_rate);

// Appends samples to out as signed 16-bit little-endian integers, each clamped
// to [-1, 1], multiplied by 32767 and truncated toward zero (NaN becomes 0).
void append_pcm16(std::string& out, std::span<const float> samples);

// encode_wav at 16 kHz.
Result<std::string> encode_wav_16k(std::span<const float> samples_16k);

// resample_to_16k, then encode_wav_16k.
Result<std::string> samples_to_wav_16k(std::span<const float> samples, std::uint32_t sample_rate);

// How long the audio of a PCM WAV file plays: the bytes after the 44-byte
// header over the header's byte rate. Zero for anything shorter than a header
// or with a byte rate of 0.
std::chrono::milliseconds wav_duration(std::string_view wav);

}  // namespace speaker

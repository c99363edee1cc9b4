/*
 * Turns float samples into PCM WAV bytes and reads a file's playing time back from its header.
 * samples_to_wav_16k chains the resampler and the encoder, while encode_wav joins wav_header and
 * append_pcm16, which can also be called separately to write the samples in blocks. The header
 * comes first and holds the data size, so the sample count must be known before any sample is
 * written. Numbers are split into bytes by shifting, which makes the output independent of the
 * machine's byte order.
 */
#include "speaker/wav.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace speaker {
namespace {

constexpr const char* kEmptyAudio = "Empty audio buffer after resampling";

void put_u16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::uint32_t get_u32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Starts at the highest byte. The cast to unsigned char keeps bytes of 0x80 and above from being
  // sign-extended: 80 BB 00 00 reads as 48,000.
  for (int k = 3; k >= 0; --k) value = (value << 8) | static_cast<unsigned char>(bytes[at + k]);
  return value;
}

std::int16_t to_pcm16(float sample) {
  // NaN would pass through the clamp, and converting it to an integer is undefined behaviour.
  if (std::isnan(sample)) return 0;
  return static_cast<std::int16_t>(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
}

}  // namespace

Result<std::vector<float>> resample_to_16k(std::span<const float> samples, std::uint32_t sample_rate) {
  if (samples.empty() || sample_rate == 0) return error(kEmptyAudio);
  if (sample_rate == kWavSampleRate) return std::vector<float>(samples.begin(), samples.end());

  const double ratio = static_cast<double>(sample_rate) / kWavSampleRate;
  const std::size_t count = samples.size();
  const auto length = static_cast<std::size_t>(std::floor(static_cast<double>(count) / ratio));
  // Input shorter than one output step ends here: a single sample at 48,000 Hz gives floor(1 / 3)
  // = 0.
  if (length == 0) return error(kEmptyAudio);

  std::vector<float> resampled(length);
  for (std::size_t i = 0; i < length; ++i) {
    const double position = ratio * static_cast<double>(i);
    // At 44,100 Hz the ratio is 2.75625, so output 1 lies between inputs 2 and 3 and takes 0.75625
    // of its value from input 3.
    const std::size_t k = std::min(static_cast<std::size_t>(std::floor(position)), count - 1);
    const auto fraction = static_cast<float>(position - static_cast<double>(k));
    // At the last input sample there is no right-hand neighbour, so that sample stands in for
    // both.
    const std::size_t j = std::min(k + 1, count - 1);
    resampled[i] = (1.0f - fraction) * samples[k] + fraction * samples[j];
  }
  return resampled;
}

Result<std::string> wav_header(std::size_t sample_count, std::uint32_t sample_rate) {
  constexpr std::uint64_t kLargestData = std::numeric_limits<std::uint32_t>::max() - (kWavHeaderBytes - 8);
  const std::uint64_t data_bytes = 2 * static_cast<std::uint64_t>(sample_count);
  // The RIFF size counts 36 header bytes besides the data, which lowers the limit. Comparing
  // sample counts keeps the test right even where the doubling above would wrap.
  if (sample_count > kLargestData / 2) return error("The audio is too long for a WAV file");

  std::string header;
  header.reserve(kWavHeaderBytes);
  header += "RIFF";
  put_u32(header, static_cast<std::uint32_t>(data_bytes + kWavHeaderBytes - 8));
  header += "WAVEfmt ";
  put_u32(header, 16);               // format chunk size
  put_u16(header, 1);                // integer PCM
  put_u16(header, 1);                // one channel
  put_u32(header, sample_rate);
  put_u32(header, sample_rate * 2);  // bytes per second
  put_u16(header, 2);                // block align
  put_u16(header, 16);               // bits per sample
  header += "data";
  put_u32(header, static_cast<std::uint32_t>(data_bytes));
  return header;
}

void append_pcm16(std::string& out, std::span<const float> samples) {
  for (const float sample : samples) put_u16(out, static_cast<std::uint16_t>(to_pcm16(sample)));
}

Result<std::string> encode_wav(std::span<const float> samples, std::uint32_t sample_rate) {
  Result<std::string> wav = wav_header(samples.size(), sample_rate);
  if (!wav) return wav;
  wav->reserve(kWavHeaderBytes + 2 * samples.size());
  append_pcm16(*wav, samples);
  return wav;
}

Result<std::string> encode_wav_16k(std::span<const float> samples_16k) { return encode_wav(samples_16k, kWavSampleRate); }

Result<std::string> samples_to_wav_16k(std::span<const float> samples, std::uint32_t sample_rate) {
  Result<std::vector<float>> resampled = resample_to_16k(samples, sample_rate);
  if (!resampled) return error(resampled.error());
  return encode_wav_16k(*resampled);
}

std::chrono::milliseconds wav_duration(std::string_view wav) {
  if (wav.size() < kWavHeaderBytes) return std::chrono::milliseconds(0);
  // Offset 28 is where wav_header puts the bytes per second.
  const std::uint32_t byte_rate = get_u32(wav, 28);
  if (byte_rate == 0) return std::chrono::milliseconds(0);
  const std::uint64_t audio_bytes = wav.size() - kWavHeaderBytes;
  // Multiplied before dividing to keep the milliseconds: 48,000 bytes at 32,000 per second give
  // 1,500.
  return std::chrono::milliseconds(audio_bytes * 1000 / byte_rate);
}

}  // namespace speaker

// VAD mode of the capture task (see capture_modes.h).
#include <span>
#include <string>

#include "json/json.h"
#include "speaker/capture_modes.h"
#include "speaker/levelled_diagnostic.h"
#include "speaker/voice_activity.h"
#include "speaker/wav_base64.h"

namespace speaker {
namespace {

class UtteranceDelivery final : public VoiceActivityEvents {
 public:
  UtteranceDelivery(host::AppHandle& app, std::uint32_t sample_rate) : app_(app), sample_rate_(sample_rate) {}

  void speech_started() override { app_.emit("speech-start", "null"); }

  void utterance_ended(std::span<float> utterance) override {
    Result<std::string> wav = recording_to_wav_b64(sample_rate_, utterance);
    if (wav) {
      app_.emit("speech-detected", json::to_text(*wav));
      return;
    }
    raise_diagnostic(DiagnosticLevel::error, "Failed to encode speech to WAV");
    app_.emit("audio-encoding-error", json::to_text(std::string("Failed to encode speech")));
  }

  // Speech is still going on: a recording that cannot be encoded is dropped
  // without a word.
  void utterance_flushed(std::span<float> utterance) override {
    Result<std::string> wav = recording_to_wav_b64(sample_rate_, utterance);
    if (wav) app_.emit("speech-detected", json::to_text(*wav));
  }

  void utterance_discarded() override {
    app_.emit("speech-discarded", json::to_text(std::string("Audio too short (likely background noise)")));
  }

 private:
  host::AppHandle& app_;
  const std::uint32_t sample_rate_;
};

}  // namespace

CaptureEnd run_vad_capture(host::AppHandle& app, SampleStream& stream, const commands::VadConfig& config,
                           std::uint32_t sample_rate, const std::stop_token& stop) {
  UtteranceDelivery delivery(app, sample_rate);
  VoiceActivityDetector detector(config, sample_rate, delivery);
  // A stream hands out what it holds without waiting, so the stop is looked
  // at before every read as well.
  while (!stop.stop_requested()) {
    const NextSample next = stream.next(stop);
    switch (next.kind) {
      case NextSample::Kind::sample: detector.push(next.value); break;
      case NextSample::Kind::ended: return CaptureEnd::finished;
      case NextSample::Kind::timed_out: break;
      case NextSample::Kind::stopped: return CaptureEnd::aborted;
    }
  }
  return CaptureEnd::aborted;
}

}  // namespace speaker

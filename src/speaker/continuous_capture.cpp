// Continuous mode of the capture task (see capture_modes.h).
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "json/json.h"
#include "speaker/capture_modes.h"
#include "speaker/levelled_diagnostic.h"
#include "speaker/noise_gate.h"
#include "speaker/wav_base64.h"

namespace speaker {
namespace {

using Clock = std::chrono::steady_clock;

// Bounds how late a manual stop is seen while no sample comes.
constexpr std::chrono::milliseconds kPassLength{10};

// Sets the returned flag whenever "manual-stop-continuous" is emitted, until
// destroyed. The flag is shared with the handler, which may run once more
// after the registration is gone.
class ManualStopListener {
 public:
  explicit ManualStopListener(host::AppHandle& app)
      : app_(app), id_(app.listen("manual-stop-continuous", [flag = flag_](const std::string&) {
          flag->store(true, std::memory_order_release);
        })) {}
  ManualStopListener(const ManualStopListener&) = delete;
  ManualStopListener& operator=(const ManualStopListener&) = delete;
  ~ManualStopListener() { app_.unlisten(id_); }

  bool stop_requested() const { return flag_->load(std::memory_order_acquire); }

 private:
  host::AppHandle& app_;
  // Must stay declared before id_: members are initialised in declaration order, and the handler
  // registered to obtain id_ copies this pointer.
  std::shared_ptr<std::atomic<bool>> flag_ = std::make_shared<std::atomic<bool>>(false);
  host::ListenerId id_;
};

// Checks the product for overflow, since a wrapped one would be a small limit that ends the
// recording early. 180 s at 48000 Hz gives 8640000 samples.
std::size_t sample_limit(std::uint64_t seconds, std::uint32_t sample_rate) {
  std::size_t limit = 0;
  if (__builtin_mul_overflow(seconds, std::uint64_t{sample_rate}, &limit)) {
    throw std::length_error("a recording of max_recording_duration_secs x the sample rate is too large");
  }
  return limit;
}

void deliver(host::AppHandle& app, std::vector<float>& recording, std::uint32_t sample_rate, float gate) {
  if (recording.empty()) {
    raise_diagnostic(DiagnosticLevel::warning, "No audio captured in continuous mode");
    app.emit("audio-encoding-error", json::to_text(std::string("No audio recorded")));
    return;
  }
  apply_noise_gate(recording, gate);
  Result<std::string> wav = recording_to_wav_b64(sample_rate, recording);
  if (wav) {
    app.emit("speech-detected", json::to_text(*wav));
    return;
  }
  raise_diagnostic(DiagnosticLevel::error, "Failed to encode continuous audio: " + wav.error());
  app.emit("audio-encoding-error", json::to_text(wav.error()));
}

}  // namespace

CaptureEnd run_continuous_capture(host::AppHandle& app, SampleStream& stream, const commands::VadConfig& config,
                                  std::uint32_t sample_rate, const std::stop_token& stop) {
  const std::uint64_t max_seconds = config.max_recording_duration_secs;
  const std::size_t limit = sample_limit(max_seconds, sample_rate);
  std::vector<float> recording;
  // Reserving the limit up front keeps push_back from reallocating between samples, and makes
  // settings that ask for too much throw before the listener exists or any event is sent.
  recording.reserve(limit);
  const Clock::time_point start = Clock::now();
  {
    // Registered before the start event goes out, so a stop sent in reply to that event is not
    // missed. The enclosing block unregisters it before the recording is delivered.
    const ManualStopListener manual_stop(app);
    app.emit("continuous-recording-start", std::to_string(max_seconds));
    while (!manual_stop.stop_requested()) {
      if (stop.stop_requested()) return CaptureEnd::aborted;
      const NextSample next = stream.next(stop, kPassLength);
      if (next.kind == NextSample::Kind::timed_out) continue;
      if (next.kind == NextSample::Kind::stopped) return CaptureEnd::aborted;
      if (next.kind == NextSample::Kind::ended) {
        // The stream's end leaves the loop like a manual stop does: what was recorded so far is
        // still delivered.
        raise_diagnostic(DiagnosticLevel::warning, "Audio stream ended unexpectedly");
        break;
      }
      // The manual stop may arrive during the wait above; the sample that wait returned is then
      // left out.
      if (manual_stop.stop_requested()) break;
      recording.push_back(next.value);
      const Clock::duration elapsed = Clock::now() - start;
      // The test for 0 guards the modulo. Progress is paced by samples but reports wall-clock
      // seconds, cut to whole ones: at 48000 Hz the event comes with every 48000th sample, and
      // after 2.9 s it says 2.
      if (sample_rate != 0 && recording.size() % sample_rate == 0) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
        app.emit("recording-progress", std::to_string(seconds));
      }
      // Tested after the append, so a limit of 0 still records one sample.
      if (recording.size() >= limit) break;
      if (elapsed >= std::chrono::seconds(max_seconds)) break;
    }
  }
  deliver(app, recording, sample_rate, config.noise_gate_threshold);
  // Sent after deliver whether that gave a recording or an error, so it is the last event of a run
  // that was not aborted.
  app.emit("continuous-recording-stopped", "null");
  return CaptureEnd::finished;
}

}  // namespace speaker

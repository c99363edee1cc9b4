/*
 * Finds a PulseAudio sink and turns its monitor into a sample stream. create() connects, looks the
 * sink up by name or through the server's default, and keeps its name and rate beside the
 * connection. The lookups start an asynchronous libpulse query under the connection's lock, wait
 * for it, then read what gather_sink collected in a SinkQuery. stream() records at the rate found
 * there, and its callbacks pass samples and failure into the TapContext that the returned stream
 * reads.
 */
#include "speaker/speaker_input.h"

#include <pulse/pulseaudio.h>

#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "platform/pulse_server_defaults.h"
#include "speaker/levelled_diagnostic.h"
#include "speaker/pulse_record_stream.h"
#include "speaker/tap_context.h"
#include "speaker/tap_stream.h"

namespace speaker {
namespace {

using platform::PulseConnection;

struct Sink {
  std::string name;
  std::uint32_t rate = 0;
};

// Lives on the stack of the lookup that waits for it; libpulse hands its address back to
// gather_sink as data.
struct SinkQuery {
  PulseConnection* connection;
  std::vector<Sink> sinks;
  bool failed = false;
};

// libpulse calls this once per sink with end 0, then once more with end positive after the last
// one or negative on an error. Only that closing call signals the waiting lookup, so three sinks
// mean four calls and one signal.
void gather_sink(pa_context*, const pa_sink_info* info, int end, void* data) noexcept {
  auto* query = static_cast<SinkQuery*>(data);
  if (end < 0) query->failed = true;
  if (end == 0 && info && info->name) {
    // The caller is C code, which no exception may cross, so running out of memory becomes a
    // failed query.
    try {
      query->sinks.push_back({info->name, info->sample_spec.rate});
    } catch (...) {
      query->failed = true;
    }
  }
  if (end != 0) query->connection->signal();
}

// Every sink, in the server's order. The error is libpulse's text.
Result<std::vector<Sink>> list_sinks(PulseConnection& connection) {
  SinkQuery query{&connection, {}};
  PulseConnection::Lock lock(connection);
  pa_operation* op = pa_context_get_sink_info_list(connection.context(), gather_sink, &query);
  if (Result<void> answered = connection.wait_for(op); !answered) return error(answered.error());
  if (query.failed) return error(connection.last_error());
  return std::move(query.sinks);
}

// The server's own name for its default sink, so no matching rule applies.
Result<Sink> default_sink(PulseConnection& connection) {
  const Result<platform::PulseServerDefaults> defaults = platform::server_defaults(connection);
  if (!defaults) return error(defaults.error());
  if (!defaults->sink) return error(SpeakerInput::kNoDefaultOutput);
  SinkQuery query{&connection, {}};
  PulseConnection::Lock lock(connection);
  pa_operation* op =
      pa_context_get_sink_info_by_name(connection.context(), defaults->sink->c_str(), gather_sink, &query);
  if (Result<void> answered = connection.wait_for(op); !answered) return error(answered.error());
  // An error reply and a failed copy both leave the list empty, so this one test covers them
  // without looking at failed.
  if (query.sinks.empty()) return error(connection.last_error());
  return std::move(query.sinks.front());
}

// find_output_device_by_uid: the named sink, or nothing after the diagnostic.
std::optional<Sink> find_output_device_by_uid(PulseConnection& connection, const std::string& uid,
                                              std::ostream& diagnostics) {
  Result<std::vector<Sink>> sinks = list_sinks(connection);
  if (!sinks) {
    raise_diagnostic(DiagnosticLevel::error,
                     "[find_output_device_by_uid] Failed to get system devices: " + sinks.error(), diagnostics);
    return std::nullopt;
  }
  for (Sink& sink : *sinks) {
    if (sink.name == uid) return std::move(sink);
  }
  raise_diagnostic(DiagnosticLevel::error, "[find_output_device_by_uid] No matching device found for UID: " + uid,
                   diagnostics);
  return std::nullopt;
}

}  // namespace

SpeakerInput::SpeakerInput(std::shared_ptr<PulseConnection> connection, std::string sink_name,
                           std::uint32_t sample_rate)
    : connection_(std::move(connection)), sink_name_(std::move(sink_name)), sample_rate_(sample_rate) {}

Result<SpeakerInput> SpeakerInput::create(const std::optional<std::string>& device_id, std::ostream& diagnostics) {
  Result<std::shared_ptr<PulseConnection>> connection = PulseConnection::connect("Quorel");
  if (!connection) return error(connection.error());
  std::optional<Sink> chosen;
  if (device_id && !device_id->empty() && *device_id != "default") {
    chosen = find_output_device_by_uid(**connection, *device_id, diagnostics);
  }
  // Nothing is chosen yet both when no particular device was asked for and when the lookup by name
  // gave up; only a failure here ends create() without an input.
  if (!chosen) {
    Result<Sink> fallback = default_sink(**connection);
    if (!fallback) return error(fallback.error());
    chosen = std::move(*fallback);
  }
  return SpeakerInput(std::move(*connection), std::move(chosen->name), chosen->rate);
}

Result<std::unique_ptr<SampleStream>> SpeakerInput::stream() && {
  // One channel of native-endian floats lets a delivery be read as plain floats; at 48000 Hz a 20
  // ms fragment is 960 samples, or 3840 bytes.
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, sample_rate_, 1};
  Result<std::unique_ptr<TapStream>> started =
      TapStream::start(sample_rate_, [&](TapContext& context) -> Result<std::unique_ptr<InputStream>> {
        StreamCallbacks callbacks;
        // The callbacks outlive this lambda, so they hold only the context, whose heap address
        // stays the same when the TapStream takes ownership of it.
        callbacks.data = [&context](InterleavedSamples samples) {
          // Always float: the stream records in spec.
          if (const auto* floats = std::get_if<std::span<const float>>(&samples)) {
            process_audio_data(context, *floats);
          }
        };
        callbacks.error = [&context](const std::string& message) {
          raise_diagnostic(DiagnosticLevel::error, "System audio stream failed: " + message);
          end_audio_data(context);
        };
        // Recording another source when the sink goes would pass, say, the
        // microphone off as what the computer plays; the capture ends instead.
        Result<std::unique_ptr<InputStream>> producer =
            pulse_record_stream(connection_, sink_name_ + ".monitor", spec, WhenSourceGoes::fail, "System audio",
                                std::move(callbacks));
        if (!producer) return error(producer.error());
        // On failure the local producer is destroyed before TapStream::start frees the context its
        // callbacks refer to.
        if (Result<void> running = (*producer)->start(); !running) return error(running.error());
        return std::move(*producer);
      });
  if (!started) return error(started.error());
  connection_.reset();
  return std::unique_ptr<SampleStream>(std::move(*started));
}

}  // namespace speaker

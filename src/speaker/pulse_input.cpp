/*
 * Finds the server's default source and presents it as an input device. The backend connects, asks
 * for the server's defaults, looks up the source they name and gives connection and details to a
 * PulseSource; a failure at any of these steps means no device. A stream built from the device
 * shares its connection, which therefore stays open even if the device is destroyed first.
 */
#include "speaker/pulse_input.h"

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/pulse_connection.h"
#include "platform/pulse_server_defaults.h"
#include "speaker/pulse_record_stream.h"

namespace speaker {
namespace {

using platform::PulseConnection;

struct SourceInfo {
  std::string description;
  pa_sample_spec spec{};
};

// Turns libpulse's asynchronous query into a blocking call: the callback fills query on the loop's
// thread while this thread waits for the operation.
std::optional<SourceInfo> source_info(PulseConnection& connection, const std::string& name) {
  struct Query {
    PulseConnection* connection;
    std::optional<SourceInfo> source;
  } query{&connection, std::nullopt};
  PulseConnection::Lock lock(connection);
  pa_operation* op = pa_context_get_source_info_by_name(
      connection.context(), name.c_str(),
      [](pa_context*, const pa_source_info* info, int end, void* data) {
        auto* query = static_cast<Query*>(data);
        // libpulse calls back with end at 0 for an entry, then with a nonzero end and no entry.
        // The description is copied because info is valid only during the callback.
        if (end == 0 && info && !query->source) {
          query->source = SourceInfo{info->description ? info->description : "", info->sample_spec};
        }
        if (end != 0) query->connection->signal();
      },
      &query);
  if (!connection.wait_for(op)) return std::nullopt;
  return query.source;
}

class PulseSource final : public InputDevice {
 public:
  PulseSource(std::shared_ptr<PulseConnection> connection, SourceInfo source)
      : connection_(std::move(connection)), source_(std::move(source)) {}

  std::optional<std::string> name() override {
    // An empty description counts as no name, so that the caller can put its own in place.
    if (source_.description.empty()) return std::nullopt;
    return source_.description;
  }

  Result<InputConfig> default_config() override {
    if (!pa_sample_spec_valid(&source_.spec)) return error("the default source reports no valid sample format");
    // The format is f32 whatever the source's own is, since build_stream() asks for floats and the
    // server converts.
    return InputConfig{source_.spec.channels, source_.spec.rate, SampleFormat::f32, "f32"};
  }

  Result<std::unique_ptr<InputStream>> build_stream(const InputConfig& config, StreamCallbacks callbacks) override {
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, config.sample_rate, static_cast<std::uint8_t>(config.channels)};
    // The alias is resolved when the stream connects. If the default source has changed since the
    // lookup, the new one is recorded, converted to the rate and channel count found earlier.
    return pulse_record_stream(connection_, "@DEFAULT_SOURCE@", spec, WhenSourceGoes::move_to_another, "Microphone",
                               std::move(callbacks));
  }

 private:
  std::shared_ptr<PulseConnection> connection_;
  SourceInfo source_;
};

class PulseInput final : public InputBackend {
 public:
  std::unique_ptr<InputDevice> default_input_device() override {
    Result<std::shared_ptr<PulseConnection>> connection = PulseConnection::connect("Quorel");
    if (!connection) return nullptr;
    const Result<platform::PulseServerDefaults> defaults = platform::server_defaults(**connection);
    if (!defaults || !defaults->source) return nullptr;
    std::optional<SourceInfo> source = source_info(**connection, *defaults->source);
    if (!source) return nullptr;
    return std::make_unique<PulseSource>(std::move(*connection), std::move(*source));
  }
};

}  // namespace

std::unique_ptr<InputBackend> pulse_input_backend() { return std::make_unique<PulseInput>(); }

}  // namespace speaker

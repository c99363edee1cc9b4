#include "speaker/pulse_input.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/pulse_connection.h"

namespace speaker {
namespace {

using platform::PulseConnection;

constexpr pa_usec_t kFragment = 20'000;

struct SourceInfo {
  std::string description;
  pa_sample_spec spec{};
};

std::optional<std::string> default_source_name(PulseConnection& connection) {
  struct Query {
    PulseConnection* connection;
    std::optional<std::string> name;
  } query{&connection, std::nullopt};
  PulseConnection::Lock lock(connection);
  pa_operation* op = pa_context_get_server_info(
      connection.context(),
      [](pa_context*, const pa_server_info* info, void* data) {
        auto* query = static_cast<Query*>(data);
        if (info && info->default_source_name && *info->default_source_name) {
          query->name = info->default_source_name;
        }
        query->connection->signal();
      },
      &query);
  connection.wait_for(op);
  return query.name;
}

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
        if (end == 0 && info && !query->source) {
          query->source = SourceInfo{info->description ? info->description : "", info->sample_spec};
        }
        if (end != 0) query->connection->signal();
      },
      &query);
  connection.wait_for(op);
  return query.source;
}

class PulseStream final : public InputStream {
 public:
  PulseStream(std::shared_ptr<PulseConnection> connection, pa_stream* stream, pa_sample_spec spec,
              StreamCallbacks callbacks)
      : connection_(std::move(connection)), stream_(stream), spec_(spec), callbacks_(std::move(callbacks)) {
    pa_stream_set_state_callback(stream_, on_state, this);
    pa_stream_set_read_callback(stream_, on_readable, this);
  }

  ~PulseStream() override {
    PulseConnection::Lock lock(*connection_);
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
  }

  Result<void> start() override {
    PulseConnection::Lock lock(*connection_);
    pa_buffer_attr attributes;
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(-1);
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(-1);
    // At least one frame, so that gathering always moves on.
    attributes.fragsize =
        static_cast<std::uint32_t>(std::max(pa_usec_to_bytes(kFragment, &spec_), pa_frame_size(&spec_)));
    fragment_.assign(attributes.fragsize / sizeof(float), 0.0f);
    if (pa_stream_connect_record(stream_, "@DEFAULT_SOURCE@", &attributes, PA_STREAM_ADJUST_LATENCY) < 0) {
      return error(connection_->last_error());
    }
    for (;;) {
      const pa_stream_state_t state = pa_stream_get_state(stream_);
      if (state == PA_STREAM_READY) break;
      if (!PA_STREAM_IS_GOOD(state)) return error(connection_->last_error());
      pa_threaded_mainloop_wait(connection_->loop());
    }
    started_ = true;
    return {};
  }

 private:
  // On the loop's thread; nothing may escape into libpulse.
  static void on_state(pa_stream* stream, void* data) noexcept {
    auto* self = static_cast<PulseStream*>(data);
    if (self->started_ && pa_stream_get_state(stream) == PA_STREAM_FAILED) {
      try {
        self->callbacks_.error(self->connection_->last_error());
      } catch (...) {
        // Out of memory for the message: the failure goes unreported.
      }
    }
    self->connection_->signal();
  }

  // On the loop's thread. The server hands audio over in pieces of its own
  // size (a monitor source at the pace of the sink's rendering, a few ms);
  // they are gathered into whole 20 ms fragments in a buffer sized at start,
  // so nothing is allocated here. A hole in the recording is skipped.
  static void on_readable(pa_stream* stream, std::size_t, void* data) noexcept {
    auto* self = static_cast<PulseStream*>(data);
    for (;;) {
      const void* bytes = nullptr;
      std::size_t length = 0;
      if (pa_stream_peek(stream, &bytes, &length) < 0 || length == 0) return;
      if (bytes) self->gather(std::span(static_cast<const float*>(bytes), length / sizeof(float)));
      pa_stream_drop(stream);
    }
  }

  void gather(std::span<const float> piece) {
    while (!piece.empty()) {
      const std::size_t taken = std::min(piece.size(), fragment_.size() - gathered_);
      std::copy_n(piece.begin(), taken, fragment_.begin() + static_cast<std::ptrdiff_t>(gathered_));
      gathered_ += taken;
      piece = piece.subspan(taken);
      if (gathered_ == fragment_.size()) {
        callbacks_.data(std::span<const float>(fragment_));
        gathered_ = 0;
      }
    }
  }

  std::shared_ptr<PulseConnection> connection_;
  pa_stream* stream_;
  pa_sample_spec spec_;
  StreamCallbacks callbacks_;
  std::vector<float> fragment_;  // the loop's thread only, once started
  std::size_t gathered_ = 0;
  bool started_ = false;  // under the loop's lock
};

class PulseSource final : public InputDevice {
 public:
  PulseSource(std::shared_ptr<PulseConnection> connection, SourceInfo source)
      : connection_(std::move(connection)), source_(std::move(source)) {}

  std::optional<std::string> name() override {
    if (source_.description.empty()) return std::nullopt;
    return source_.description;
  }

  Result<InputConfig> default_config() override {
    if (!pa_sample_spec_valid(&source_.spec)) return error("the default source reports no valid sample format");
    return InputConfig{source_.spec.channels, source_.spec.rate, SampleFormat::f32, "f32"};
  }

  Result<std::unique_ptr<InputStream>> build_stream(const InputConfig& config, StreamCallbacks callbacks) override {
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, config.sample_rate, static_cast<std::uint8_t>(config.channels)};
    if (!pa_sample_spec_valid(&spec)) return error("invalid sample format");
    PulseConnection::Lock lock(*connection_);
    pa_stream* stream = pa_stream_new(connection_->context(), "Microphone", &spec, nullptr);
    if (!stream) return error(connection_->last_error());
    return std::unique_ptr<InputStream>(
        std::make_unique<PulseStream>(connection_, stream, spec, std::move(callbacks)));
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
    std::optional<std::string> name = default_source_name(**connection);
    if (!name) return nullptr;
    std::optional<SourceInfo> source = source_info(**connection, *name);
    if (!source) return nullptr;
    return std::make_unique<PulseSource>(std::move(*connection), std::move(*source));
  }
};

}  // namespace

std::unique_ptr<InputBackend> pulse_input_backend() { return std::make_unique<PulseInput>(); }

}  // namespace speaker

/*
 * Wraps a libpulse record stream whose callbacks run on the connection's loop thread. start()
 * sizes the fragment buffer, connects and waits for the stream to settle; from then on
 * on_readable() empties the server's pieces into gather(), which delivers whole fragments. The
 * loop's lock guards the calls made from other threads, and the loop's callbacks already run under
 * it.
 */
#include "speaker/pulse_record_stream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace speaker {
namespace {

using platform::PulseConnection;

// In microseconds.
constexpr pa_usec_t kFragment = 20'000;

class PulseRecordStream final : public InputStream {
 public:
  PulseRecordStream(std::shared_ptr<PulseConnection> connection, pa_stream* stream, std::string source,
                    pa_sample_spec spec, pa_stream_flags_t flags, StreamCallbacks callbacks)
      : connection_(std::move(connection)),
        stream_(stream),
        source_(std::move(source)),
        spec_(spec),
        flags_(flags),
        callbacks_(std::move(callbacks)) {
    // libpulse keeps the bare this pointer, so the object must stay at its address until the
    // destructor clears both callbacks.
    pa_stream_set_state_callback(stream_, on_state, this);
    pa_stream_set_read_callback(stream_, on_readable, this);
  }

  ~PulseRecordStream() override {
    // Held for the whole body, so no callback is running while the callbacks are cleared and the
    // stream is let go. It is released before the member connection_, which may be the last
    // reference to the connection.
    PulseConnection::Lock lock(*connection_);
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    // Only a stream that is being created or is ready can be disconnected; one never connected, or
    // already failed, just loses its reference.
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
  }

  Result<void> start() override {
    PulseConnection::Lock lock(*connection_);
    pa_buffer_attr attributes;
    // The value -1 leaves a field to the server's default. Of these fields only maxlength and
    // fragsize matter for recording.
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(-1);
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(-1);
    // At least one frame, so that gathering always moves on.
    attributes.fragsize =
        static_cast<std::uint32_t>(std::max(pa_usec_to_bytes(kFragment, &spec_), pa_frame_size(&spec_)));
    // Sized before connecting, because on_readable() may run as soon as the stream is up. At 48
    // kHz stereo, 20 ms are 960 frames of 8 bytes: 7680 bytes, or 1920 floats.
    fragment_.assign(attributes.fragsize / sizeof(float), 0.0f);
    if (pa_stream_connect_record(stream_, source_.c_str(), &attributes, flags_) < 0) {
      return error(connection_->last_error());
    }
    pa_stream_state_t state = PA_STREAM_UNCONNECTED;
    // A stream still being created is good but not ready, so the wait goes on; a failed or
    // terminated one ends it.
    const Result<void> settled = connection_->wait_until([&] {
      state = pa_stream_get_state(stream_);
      return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    });
    if (!settled) return error(settled.error());
    if (state != PA_STREAM_READY) return error(connection_->last_error());
    // Set only now, so a failure while connecting is returned by start() and not reported through
    // callbacks.error too.
    started_ = true;
    return {};
  }

 private:
  // On the loop's thread; nothing may escape into libpulse.
  static void on_state(pa_stream* stream, void* data) noexcept {
    auto* self = static_cast<PulseRecordStream*>(data);
    if (self->started_ && pa_stream_get_state(stream) == PA_STREAM_FAILED) {
      try {
        self->callbacks_.error(self->connection_->last_error());
      } catch (...) {
        // Out of memory for the message: the failure goes unreported.
      }
    }
    // Every state change wakes the wait in start(), which then looks at the state again.
    self->connection_->signal();
  }

  // On the loop's thread. The server hands audio over in pieces of its own
  // size (a monitor source at the pace of the sink's rendering, a few ms);
  // they are gathered into whole 20 ms fragments in a buffer sized at start,
  // so nothing is allocated here. A hole in the recording is skipped.
  static void on_readable(pa_stream* stream, std::size_t, void* data) noexcept {
    auto* self = static_cast<PulseRecordStream*>(data);
    for (;;) {
      const void* bytes = nullptr;
      std::size_t length = 0;
      // A length of zero means that nothing is left to read.
      if (pa_stream_peek(stream, &bytes, &length) < 0 || length == 0) return;
      if (bytes) self->gather(std::span(static_cast<const float*>(bytes), length / sizeof(float)));
      // A hole must be dropped too, or the next peek would return it again. Audio is dropped only
      // after gather() has copied it, as the bytes are valid no longer than that.
      pa_stream_drop(stream);
    }
  }

  // Splits or joins pieces to fit the fragment. With room for 960 floats and 700 gathered, a piece
  // of 500 gives 260 to complete the fragment, and the remaining 240 start the next one.
  void gather(std::span<const float> piece) {
    while (!piece.empty()) {
      const std::size_t taken = std::min(piece.size(), fragment_.size() - gathered_);
      std::copy_n(piece.begin(), taken, fragment_.begin() + static_cast<std::ptrdiff_t>(gathered_));
      gathered_ += taken;
      piece = piece.subspan(taken);
      if (gathered_ == fragment_.size()) {
        // The span is good only during the call, since the next piece overwrites the buffer. An
        // exception from here would end the program, because on_readable() is noexcept.
        callbacks_.data(std::span<const float>(fragment_));
        gathered_ = 0;
      }
    }
  }

  std::shared_ptr<PulseConnection> connection_;
  pa_stream* stream_;
  std::string source_;
  pa_sample_spec spec_;
  pa_stream_flags_t flags_;
  StreamCallbacks callbacks_;
  std::vector<float> fragment_;  // the loop's thread only, once started
  std::size_t gathered_ = 0;
  bool started_ = false;  // under the loop's lock
};

}  // namespace

Result<std::unique_ptr<InputStream>> pulse_record_stream(std::shared_ptr<PulseConnection> connection,
                                                         std::string source, const pa_sample_spec& spec,
                                                         WhenSourceGoes when_source_goes,
                                                         const std::string& stream_name, StreamCallbacks callbacks) {
  if (!pa_sample_spec_valid(&spec)) return error("invalid sample format");
  // Lets the server adjust the source's own latency towards the requested fragment size.
  pa_stream_flags_t flags = PA_STREAM_ADJUST_LATENCY;
  if (when_source_goes == WhenSourceGoes::fail) flags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_DONT_MOVE);
  // The lock covers creating the stream and setting its callbacks. It refers to the connection
  // object itself, so moving the shared pointer below does not disturb it.
  PulseConnection::Lock lock(*connection);
  pa_stream* stream = pa_stream_new(connection->context(), stream_name.c_str(), &spec, nullptr);
  if (!stream) return error(connection->last_error());
  return std::unique_ptr<InputStream>(std::make_unique<PulseRecordStream>(std::move(connection), stream,
                                                                          std::move(source), spec, flags,
                                                                          std::move(callbacks)));
}

}  // namespace speaker

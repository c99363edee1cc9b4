// A PulseAudio record stream as an InputStream: the microphone's and the
// system-audio tap's one way of reading a source.
//
// The stream records source (a source name, "@DEFAULT_SOURCE@" or a sink's
// monitor) in spec, asking the server for 20 ms fragments, and hands the
// samples to callbacks.data as whole 20 ms fragments of interleaved 32-bit
// float, on the connection's loop thread. callbacks.error gets libpulse's text
// when the stream fails after start() succeeded. Destroying the stream
// disconnects it under the loop's lock, so no callback runs once the
// destructor has returned.
#pragma once

#include <pulse/pulseaudio.h>

#include <memory>
#include <string>

#include "common/result.h"
#include "platform/pulse_connection.h"
#include "speaker/input_backend.h"

namespace speaker {

// What the server does with the stream when its source goes away.
enum class WhenSourceGoes {
  move_to_another,  // the server records from another source instead
  fail,             // the stream fails (callbacks.error)
};

// Builds the stream without connecting it; start() connects it and waits, at
// most the connection's time limit, until the server has it running.
// REQUIRES: spec.format is PA_SAMPLE_FLOAT32NE. Errors: "invalid sample
// format", libpulse's text, the connection's time-limit text.
Result<std::unique_ptr<InputStream>> pulse_record_stream(std::shared_ptr<platform::PulseConnection> connection,
                                                         std::string source, const pa_sample_spec& spec,
                                                         WhenSourceGoes when_source_goes,
                                                         const std::string& stream_name, StreamCallbacks callbacks);

}  // namespace speaker

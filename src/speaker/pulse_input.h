// The microphone on Linux: the PulseAudio server's default source.
//
// The default input device is the server's default source, named by its
// description; without a reachable server (none is ever started) or without
// a default source there is none. Its stream records "@DEFAULT_SOURCE@" as
// 32-bit float at the source's rate and channel count, in 20 ms fragments.
// Each device opens a connection of its own.
#pragma once

#include <memory>

#include "speaker/input_backend.h"

namespace speaker {

std::unique_ptr<InputBackend> pulse_input_backend();

}  // namespace speaker

// The sound server's devices, listed for setup and troubleshooting.
//
// On Linux the devices are the PulseAudio server's: the inputs are its
// sources except the monitors of its sinks, the outputs its sinks, each in the
// server's order. Each call opens a connection of its own (never starting a
// server) and blocks until the server has answered, each answer at most
// PulseConnection::kAnswerLimit. Thread-safe.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "common/result.h"
#include "json/record.h"

namespace speaker {

struct AudioDevice {
  std::string id;    // the server's name of the device
  std::string name;  // its description
  bool is_default = false;  // id is byte for byte the server's default
};

}  // namespace speaker

template <>
struct json::Record<speaker::AudioDevice> {
  static constexpr std::string_view name = "AudioDevice";
  static constexpr auto fields = std::make_tuple(json::required("id", &speaker::AudioDevice::id),
                                                 json::required("name", &speaker::AudioDevice::name),
                                                 json::required("is_default", &speaker::AudioDevice::is_default));
};

namespace speaker::commands {

// Errors: "Failed to get input devices: {}" with libpulse's text, also when
// no server is reachable, or with the connection's time-limit text when the
// server stalls.
Result<std::vector<AudioDevice>> get_input_devices();

// The same for outputs: "Failed to get output devices: {}".
Result<std::vector<AudioDevice>> get_output_devices();

}  // namespace speaker::commands

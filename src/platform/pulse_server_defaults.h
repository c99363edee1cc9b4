// The sound server's default devices, as its server information names them.
#pragma once

#include <optional>
#include <string>

#include "platform/pulse_connection.h"

namespace platform {

struct PulseServerDefaults {
  std::optional<std::string> source;  // the default source's name; none when the server has none
  std::optional<std::string> sink;    // the same for sinks
};

// Blocks until the server has answered; without an answer both are empty.
PulseServerDefaults server_defaults(PulseConnection& connection);

}  // namespace platform

// The sound server's default devices, as its server information names them.
#pragma once

#include <optional>
#include <string>

#include "common/result.h"
#include "platform/pulse_connection.h"

namespace platform {

struct PulseServerDefaults {
  std::optional<std::string> source;  // the default source's name; none when the server has none
  std::optional<std::string> sink;    // the same for sinks
};

// Blocks until the server has answered; an answer without a default leaves
// that one empty. Errors: those of PulseConnection::wait_for (the request
// could not be sent, or the server did not answer in time).
Result<PulseServerDefaults> server_defaults(PulseConnection& connection);

}  // namespace platform

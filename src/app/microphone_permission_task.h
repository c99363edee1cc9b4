// The start-up check of the microphone permission: asks for it when missing,
// without waiting for the user's answer, and never retries.
#pragma once

#include <ostream>

#include "platform/microphone_permission.h"

namespace app {

// Writes its lines to out (and the failure line to err), flushing out.
void check_microphone_permission(platform::MicrophonePermission& permission, std::ostream& out,
                                 std::ostream& err);

}  // namespace app

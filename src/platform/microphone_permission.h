// MicrophonePermission: asks the system whether the microphone may be used.
//
// On systems with a per-application privacy prompt the request shows it;
// request() only places the request and does not wait for the user's answer.
#pragma once

#include <memory>

#include "common/result.h"

namespace platform {

class MicrophonePermission {
 public:
  virtual ~MicrophonePermission() = default;
  virtual bool is_granted() = 0;
  virtual Result<void> request() = 0;
};

// Linux has no per-application microphone permission: access is granted as
// soon as the audio server lets the user record, so this reports it granted.
std::shared_ptr<MicrophonePermission> system_microphone_permission();

}  // namespace platform

/*
 * Answers that the microphone is granted, through a stateless object whose request succeeds
 * without doing anything.
 */
#include "platform/microphone_permission.h"

namespace platform {
namespace {

class AlwaysGranted final : public MicrophonePermission {
 public:
  bool is_granted() override { return true; }
  Result<void> request() override { return {}; }
};

}  // namespace

std::shared_ptr<MicrophonePermission> system_microphone_permission() {
  return std::make_shared<AlwaysGranted>();
}

}  // namespace platform

// AudioState: the audio pipeline's shared handles.
//
// Each member is shared on its own, so a running capture or transcription task
// can keep the one it needs without holding the others alive.
#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "runtime/poisonable.h"
#include "runtime/task_pool.h"
#include "speaker/vad_config.h"

namespace speaker {

struct AudioState {
  // The one running capture or transcription task.
  std::shared_ptr<runtime::Poisonable<std::optional<runtime::TaskHandle>>> task =
      std::make_shared<runtime::Poisonable<std::optional<runtime::TaskHandle>>>();
  std::shared_ptr<runtime::Poisonable<commands::VadConfig>> vad_config =
      std::make_shared<runtime::Poisonable<commands::VadConfig>>();
  std::shared_ptr<runtime::Poisonable<bool>> is_capturing =
      std::make_shared<runtime::Poisonable<bool>>(false);
  std::shared_ptr<std::atomic<bool>> transcription_muted =
      std::make_shared<std::atomic<bool>>(false);
};

}  // namespace speaker

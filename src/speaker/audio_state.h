// AudioState: the audio pipeline's shared handles.
//
// Each member is shared on its own, so a running capture or transcription task
// can keep the one it needs without holding the others alive.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "runtime/poisonable.h"
#include "speaker/input_backend.h"
#include "speaker/pulse_input.h"
#include "speaker/system_audio_input.h"
#include "speaker/task_slot.h"
#include "speaker/vad_config.h"

namespace speaker {

struct AudioState {
  // The one running capture or transcription task, shared by both.
  std::shared_ptr<TaskSlot> task = std::make_shared<TaskSlot>();
  std::shared_ptr<runtime::Poisonable<commands::VadConfig>> vad_config =
      std::make_shared<runtime::Poisonable<commands::VadConfig>>(runtime::LockName{"the VAD settings' lock"});
  std::shared_ptr<runtime::Poisonable<bool>> is_capturing =
      std::make_shared<runtime::Poisonable<bool>>(runtime::LockName{"the capturing flag's lock"}, false);
  std::shared_ptr<std::atomic<bool>> transcription_muted =
      std::make_shared<std::atomic<bool>>(false);
  // Where each run of live transcription gets its microphone: the sound
  // server. Tests put a scripted backend here before the first start; it is
  // never changed while a run may read it.
  std::function<std::shared_ptr<InputBackend>()> microphone = [] {
    return std::shared_ptr<InputBackend>(pulse_input_backend());
  };
  // Where system-audio capture and its probes get the device they tap: the
  // sound server's sinks. Tests put a scripted source here before the first
  // command; it is never changed while a command may read it.
  SystemAudioSource system_audio = open_speaker_input;
};

}  // namespace speaker

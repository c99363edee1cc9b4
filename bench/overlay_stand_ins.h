// What the children of the overlay benchmarks stand in for the machine: a
// scripted microphone (in the format of speech_chunks.h) and scripted system
// audio in place of the devices, and fake speech and chat services on
// 127.0.0.1 in place of the hosted ones.
#pragma once

#include <memory>

#include "support/fake_http_service.h"
#include "support/scripted_input.h"
#include "support/scripted_system_audio.h"

namespace shell {
class GtkApp;
}

namespace bench {

struct ScriptedDevices {
  std::shared_ptr<testing_support::ScriptedInput> microphone;
  std::shared_ptr<testing_support::ScriptedSystemAudio> system_audio;

  ScriptedDevices();

  // For run_application_child's adjustment: the application's audio takes these devices.
  void stand_in(shell::GtkApp& shell) const;
};

// Points the application's speech and chat clients at the fakes, with keys of their own.
void use_fake_services(const testing_support::FakeHttpService& speech, const testing_support::FakeHttpService& chat);

}  // namespace bench

/*
 * Replaces the audio devices of a running shell with scripted ones and redirects its speech and
 * chat clients through environment variables of this process.
 */
#include "overlay_stand_ins.h"

#include <cstdlib>

#include "shell/gtk_app.h"
#include "speaker/audio_state.h"
#include "speech_chunks.h"

namespace bench {

ScriptedDevices::ScriptedDevices()
    : microphone(std::make_shared<testing_support::ScriptedInput>()),
      system_audio(std::make_shared<testing_support::ScriptedSystemAudio>()) {
  microphone->config = speaker::InputConfig{kSpeechChannels, kSpeechRate, speaker::SampleFormat::f32, "f32"};
}

void ScriptedDevices::stand_in(shell::GtkApp& shell) const {
  const std::shared_ptr<speaker::AudioState> audio = shell.states().find<speaker::AudioState>();
  // The lambda holds its own shared pointer, so the microphone outlives this object, and each call
  // returns the same scripted input.
  audio->microphone = [input = microphone] { return std::shared_ptr<speaker::InputBackend>(input); };
  audio->system_audio = system_audio->source();
}

void use_fake_services(const testing_support::FakeHttpService& speech, const testing_support::FakeHttpService& chat) {
  // The final 1 overwrites a value already in the environment.
  setenv("QUOREL_STT_BASE_URL", speech.base_url().c_str(), 1);
  setenv("GROQ_API_KEY", "bench-key", 1);
  setenv("QUOREL_AI_BASE_URL", chat.base_url().c_str(), 1);
  setenv("QUOREL_AI_API_KEY", "bench-key", 1);
}

}  // namespace bench

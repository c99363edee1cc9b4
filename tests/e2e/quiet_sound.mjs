// A sound server that plays only silence and a speech service that is never
// asked: an overlay opened under them starts recording at once, so a test
// that looks at the overlay does not wait out the banner that a failed start
// shows over its top bar for 5 s. Where no sound server can be started (and
// none is required), the overlay's start fails as before and `env` is empty.
import { closeAll } from "./driver.mjs";
import { startFakeSpeechService } from "./fake_speech_service.mjs";
import { startSoundServer } from "./sound_server.mjs";

export async function startQuietSound() {
  const sound = await startSoundServer();
  if (!sound) return { env: {}, close: async () => {} };
  const speech = await startFakeSpeechService("").catch(async (failure) => {
    await sound.close();
    throw failure;
  });
  return {
    env: { ...sound.env, GROQ_API_KEY: "e2e-key", QUOREL_STT_BASE_URL: speech.baseUrl },
    close: () => closeAll(speech, sound),
  };
}

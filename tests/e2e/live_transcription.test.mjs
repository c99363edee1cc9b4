import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { closeAll, invokeFromPage, launch, until } from "./driver.mjs";
import { startFakeSpeechService } from "./fake_speech_service.mjs";
import { PAGE_GONE, switchToQuietOverlay } from "./recording_page.mjs";
import { startSoundServer } from "./sound_server.mjs";

describe("live transcription from the overlay's page", () => {
  let sound;
  let speech;
  let app;
  before(async () => {
    sound = await startSoundServer();
    if (!sound) return;
    speech = await startFakeSpeechService(" The candidate explained the design. ");
    app = await launch({ ...sound.env, GROQ_API_KEY: "e2e-key", QUOREL_STT_BASE_URL: speech.baseUrl });
  });
  after(async () => {
    await closeAll(app, speech, sound);
  });

  test("a phrase spoken into the microphone arrives as one transcript", async (t) => {
    if (!sound) return t.skip("no sound server could be started");
    const { driver } = app;
    // The main window's page starts nothing: the refusal comes before any stream is opened.
    assert.deepEqual(await invokeFromPage(driver, "start_groq_transcription"), { ok: false, error: PAGE_GONE });
    assert.equal(sound.recordingStreams(), 0);
    assert.deepEqual(await invokeFromPage(driver, "get_capture_status"), { ok: true, value: false });

    await switchToQuietOverlay(driver, sound);
    await driver.executeScript(
      `window.__heard = [];
       for (const name of ["transcription-started", "transcription-result", "transcription-error", "transcription-stopped"]) {
         window.__QUOREL_IPC__.listen(name, (event) => window.__heard.push([event.event, event.payload]));
       }`,
    );
    const started = await invokeFromPage(driver, "start_groq_transcription");
    assert.equal(started.ok, true, started.error);
    await until(() => sound.recordingStreams() === 1, "the microphone to open");

    sound.playPhrase();
    // While the overlay is open each event reaches its page twice, back to
    // back: two deliveries, so the events are read once both have come.
    const heard = await until(async () => {
      const events = await driver.executeScript("return window.__heard");
      return events.filter(([name]) => name === "transcription-result").length >= 2 && events;
    }, "the transcript's two deliveries");
    assert.deepEqual(heard, [
      ["transcription-started", null],
      ["transcription-started", null],
      ["transcription-result", "The candidate explained the design."],
      ["transcription-result", "The candidate explained the design."],
    ]);
    assert.equal(speech.requests.length, 1);
    assert.equal(speech.requests[0].path, "/openai/v1/audio/transcriptions");
    assert.equal(speech.requests[0].headers.authorization, "Bearer e2e-key");
    assert.ok(speech.requests[0].body.includes("RIFF"), "the utterance went as a WAV file");

    const stopped = await invokeFromPage(driver, "stop_groq_transcription");
    assert.equal(stopped.ok, true, stopped.error);
    await until(() => sound.recordingStreams() === 0, "the microphone to close");
  });
});

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { closeAll, invokeFromPage, launch, until } from "./driver.mjs";
import { PAGE_GONE, switchToQuietOverlay } from "./recording_page.mjs";
import { startSoundServer } from "./sound_server.mjs";

const events = ["capture-started", "speech-start", "speech-detected", "speech-discarded", "capture-stopped"];

// The sample rate in the header of a base64 WAV.
function wavRate(base64) {
  const wav = Buffer.from(base64, "base64");
  assert.equal(wav.toString("latin1", 0, 4), "RIFF");
  return wav.readUInt32LE(24);
}

describe("system-audio capture from the overlay's page", () => {
  let sound;
  let app;
  before(async () => {
    sound = await startSoundServer();
    if (!sound) return;
    app = await launch(sound.env);
  });
  after(async () => {
    await closeAll(app, sound);
  });

  test("a phrase the computer plays arrives as detected speech", async (t) => {
    if (!sound) return t.skip("no sound server could be started");
    const { driver } = app;
    // The main window's page starts nothing: the refusal comes before the monitor is opened.
    assert.deepEqual(await invokeFromPage(driver, "start_system_audio_capture"), { ok: false, error: PAGE_GONE });
    assert.equal(sound.recordingStreams(), 0);
    assert.deepEqual(await invokeFromPage(driver, "get_capture_status"), { ok: true, value: false });

    await switchToQuietOverlay(driver, sound);
    await driver.executeScript(
      `window.__heard = [];
       for (const name of arguments[0]) {
         window.__QUOREL_IPC__.listen(name, (event) => window.__heard.push([event.event, event.payload]));
       }`,
      events,
    );
    const heard = () => driver.executeScript("return window.__heard");

    const started = await invokeFromPage(driver, "start_system_audio_capture");
    assert.equal(started.ok, true, started.error);
    await until(() => sound.recordingStreams() === 1, "the sink's monitor to be recorded");

    sound.playPhrase();
    const detected = await until(async () => {
      const soFar = await heard();
      return soFar.some(([name]) => name === "speech-detected") && soFar;
    }, "the detected speech");
    assert.deepEqual(detected[0], ["capture-started", 48000]);
    assert.equal(detected[1][0], "speech-start");
    const speech = detected.find(([name]) => name === "speech-detected");
    assert.equal(wavRate(speech[1]), 48000);
    assert.ok(!detected.some(([name]) => name === "speech-discarded"), "the phrase is no noise");

    const stopped = await invokeFromPage(driver, "stop_system_audio_capture");
    assert.equal(stopped.ok, true, stopped.error);
    const afterStop = await until(async () => {
      const soFar = await heard();
      return soFar.at(-1)?.[0] === "capture-stopped" && soFar;
    }, "capture-stopped");
    assert.deepEqual(afterStop.at(-1), ["capture-stopped", null]);
    await until(() => sound.recordingStreams() === 0, "the sink's monitor to be let go");
    const status = await invokeFromPage(driver, "get_capture_status");
    assert.deepEqual(status, { ok: true, value: false });
  });
});

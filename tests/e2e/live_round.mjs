// What the tests share that end the overlay of a live round: the application
// with the suite's own sound server, a fake speech service and a fake AI
// service; what every such end must show (the microphone let go within a
// bound, nothing heard after it); and the round going on from the main window.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { closeAll, everyStep, launchInHome, until } from "./driver.mjs";
import { startFakeAiService } from "./fake_ai_service.mjs";
import { startFakeSpeechService } from "./fake_speech_service.mjs";
import { startSoundServer } from "./sound_server.mjs";

/** What the fake speech service hears in every phrase. */
export const SAID = "The candidate explained the design.";

// The bound every end of the overlay must keep: the microphone is let go
// within 2 s. The wait is for that condition only; a machine too busy to
// notice an ended stream in 2 s would fail it, and that would be a finding.
export const RECORDING_STOPS_WITHIN_MS = 2000;

// How long a phrase played after the end is given to reach the speech
// service, had the microphone still been open: the phrase itself plays to its
// end first, and a heard phrase is sent once 3 s of silence after it show
// that it ended; the rest is room for a busy machine.
const UNHEARD_SPAN_MS = 6000;

/**
 * The sound server, the services and the application started in a home of
 * its own; `relaunch`, which ends the application if it still runs and starts
 * it again in that home, as its next start finds what it stored; and `close`,
 * which ends whatever of them started and removes the home. Only `close` when
 * no sound server could be started. The speech service hears SAID in every
 * phrase unless `transcript` (as startFakeSpeechService takes it) says
 * otherwise; `ai` goes to the fake AI service.
 */
export async function startLiveRound({ transcript = ` ${SAID} `, ai = {} } = {}) {
  const home = mkdtempSync(join(tmpdir(), "quorel-e2e-home-"));
  const round = {};
  round.close = () => everyStep(
    () => closeAll(round.app, round.ai, round.speech, round.sound),
    () => rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 }),
  );
  try {
    round.sound = await startSoundServer();
    if (!round.sound) return round;
    round.speech = await startFakeSpeechService(transcript);
    round.ai = await startFakeAiService(ai);
    const start = () => launchInHome(home, {
      ...round.sound.env, GROQ_API_KEY: "e2e-key", QUOREL_STT_BASE_URL: round.speech.baseUrl,
      QUOREL_AI_BASE_URL: round.ai.baseUrl, QUOREL_AI_API_KEY: "e2e-key",
    });
    round.relaunch = async () => {
      await round.app.close();
      round.app = null;
      round.app = await start();
      return round.app;
    };
    round.app = await start();
    return round;
  } catch (failure) {
    await round.close();
    throw failure;
  }
}

/** The milliseconds from `since` until the recording stream closed; fails once the bound has passed. */
export async function msUntilRecordingStops(sound, since, after) {
  while (Date.now() - since <= RECORDING_STOPS_WITHIN_MS) {
    if (sound.recordingStreams() === 0) return Date.now() - since;
    await new Promise((done) => setTimeout(done, 20));
  }
  assert.fail(`the microphone was still recording ${RECORDING_STOPS_WITHIN_MS} ms after ${after}`);
}

/** Plays a phrase and fails when the speech service gets more than the `sent` requests it had. */
export async function expectNothingMoreHeard(sound, speech, sent = speech.requests.length) {
  sound.playPhrase();
  await new Promise((done) => setTimeout(done, UNHEARD_SPAN_MS));
  assert.equal(speech.requests.length, sent, "nothing more reached the speech service");
  assert.equal(sound.recordingStreams(), 0);
}

/** The overlay's transcript lines, as shown. */
export function overlayLines(driver) {
  return driver.executeScript(
    "return [...document.querySelectorAll('.ov-entry .ov-bubble')].map((bubble) => bubble.textContent)");
}

/**
 * From the main window (`main`, showing after the round ended), the round
 * goes on: the main window shows the round's role, whose card continues it;
 * switched to the overlay that opens, once it shows `lineCount` lines.
 */
export async function continueFromTheRole(driver, main, role, candidate, lineCount) {
  const resume = By.xpath(
    `//li[contains(@class,'quorel-pipeline-card')][@data-candidate-id='${candidate.id}']//button[normalize-space(.)='Continue']`);
  await until(async () => (await driver.findElements(resume)).length === 1, "the round's Continue");
  assert.match(await driver.getCurrentUrl(), new RegExp(`#/roles/${role.id}$`));
  await (await driver.findElement(resume)).click();
  const overlay = await until(async () => {
    const handles = await driver.getAllWindowHandles();
    return handles.length === 2 && handles.find((handle) => handle !== main);
  }, "the overlay again");
  await driver.switchTo().window(overlay);
  await until(async () => (await overlayLines(driver)).length === lineCount, "the saved lines in the resumed overlay");
}

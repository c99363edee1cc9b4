import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { livingMembers, processStatus } from "./app_process.mjs";
import { switchToNewOverlay, until } from "./driver.mjs";
import { msUntilRecordingStops, overlayLines, SAID, startLiveRound } from "./live_round.mjs";
import { seedQaLeadCandidate } from "./qa_lead_candidate.mjs";

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const STORED_LINE = `[interviewer][EN] ${SAID}`;

// The shell's line when the overlay's page is asked to save before its
// window goes: the sign that a quit waits for that save.
const SAVE_ASKED = /AUDIO: Overlay window asked to close, capture and transcription stopped\n/;
const SAVE_BOUND_PASSED =
  /\[quorel\] closing the overlay window: its page did not answer the request to save within 2000 ms\n/;

// Each test ends the application; one that checks what was stored starts it
// again in the same home, reads it there, and leaves that start to the next
// test. The overlay saves its transcript 4 s after each change; every line
// here is shown 1 s before the end, so only the save that the end asks for
// can store it.
describe("the application asked to quit during live transcription", () => {
  let round;
  before(async () => {
    round = await startLiveRound();
  });
  after(async () => {
    await round?.close();
  });

  // A new round in the overlay, listening on the microphone, with one line
  // heard and shown a second ago; its session id and the main window's handle.
  async function roundWithALineJustShown() {
    const { app, sound } = round;
    const { driver } = app;
    const { candidate } = await seedQaLeadCandidate((command, args) => app.invoke(command, args));
    const context = await app.invoke("start_interview_session", { candidateId: candidate.id });
    const main = await switchToNewOverlay(driver, context);
    await until(async () => (await driver.executeScript("return document.querySelector('.ov-status')?.dataset.status"))
      === "live", "the overlay to listen");
    await until(() => sound.recordingStreams() === 1, "the microphone to open");
    sound.playPhrase();
    await until(async () => (await overlayLines(driver)).length === 1, "the line in the overlay");
    await sleep(1000);
    return { sessionId: context.session_id, main };
  }

  // The milliseconds from `since` until the application's own process ended;
  // then waits for the rest of its process group (the engine's processes and
  // anything it started) to end, and answers once its exit status is known.
  async function msUntilItEndsWithNothingLeft(app, since, what) {
    const group = app.pid();
    await until(() => !processStatus(group)?.living, `the application to end after ${what}`);
    const endedAfterMs = Date.now() - since;
    await until(() => livingMembers(group).length === 0, `the application's web processes and children to end`);
    await until(() => app.exitStatus() !== null, "the application's exit status");
    return endedAfterMs;
  }

  async function storedLinesAfterARestart(sessionId) {
    const again = await round.relaunch();
    return JSON.parse((await again.invoke("get_session", { sessionId })).transcript_json);
  }

  test("SIGTERM: recording stops at once, the overlay's page stores its last line, and the application ends", async (t) => {
    if (!round.sound) return t.skip("no sound server could be started");
    const { sessionId } = await roundWithALineJustShown();
    const { app, sound } = round;

    const sentAt = Date.now();
    process.kill(app.pid(), "SIGTERM");
    const stoppedAfterMs = await msUntilRecordingStops(sound, sentAt, "SIGTERM");
    const endedAfterMs = await msUntilItEndsWithNothingLeft(app, sentAt, "SIGTERM");
    t.diagnostic(`the recording stream closed ${stoppedAfterMs} ms and the application ended ${endedAfterMs} ms ` +
                 "after SIGTERM");
    assert.equal(app.exitStatus(), 128 + 15);
    assert.ok(!SAVE_BOUND_PASSED.test(app.output.text), "the overlay's page did not answer the request to save");

    assert.deepEqual(await storedLinesAfterARestart(sessionId), [STORED_LINE]);
  });

  test("exit_app: the overlay's page stores its last line, and the application ends with status 0", async (t) => {
    if (!round.sound) return t.skip("no sound server could be started");
    const { sessionId, main } = await roundWithALineJustShown();
    const { app } = round;
    await app.driver.switchTo().window(main);

    const askedAt = Date.now();
    try {
      await app.driver.executeScript("window.__QUOREL_IPC__.invoke('exit_app', {}); return true;");
    } catch {
      // the process may end before the driver hears back from the page
    }
    const endedAfterMs = await msUntilItEndsWithNothingLeft(app, askedAt, "exit_app");
    t.diagnostic(`the application ended ${endedAfterMs} ms after exit_app`);
    assert.equal(app.exitStatus(), 0);

    assert.deepEqual(await storedLinesAfterARestart(sessionId), [STORED_LINE]);
  });

  // A logout signals the whole session: the engine's page processes end with
  // the application, so no page is left to store the line, and the
  // application stores what it heard itself.
  test("SIGTERM to the whole process group: the application stores the line its page could not", async (t) => {
    if (!round.sound) return t.skip("no sound server could be started");
    const { sessionId } = await roundWithALineJustShown();
    const { app } = round;
    app.expectPageEnds();

    const sentAt = Date.now();
    process.kill(-app.pid(), "SIGTERM");
    const endedAfterMs = await msUntilItEndsWithNothingLeft(app, sentAt, "SIGTERM to its process group");
    t.diagnostic(`the application ended ${endedAfterMs} ms after SIGTERM to its process group`);
    assert.equal(app.exitStatus(), 128 + 15);

    assert.deepEqual(await storedLinesAfterARestart(sessionId), [STORED_LINE]);
  });

  test("a second SIGTERM while the overlay's page saves ends the application at once", async (t) => {
    if (!round.sound) return t.skip("no sound server could be started");
    await roundWithALineJustShown();
    const { app } = round;
    // A page that never answers the request to save holds the first quit
    // for the whole bound.
    await app.driver.executeScript(
      `window.addEventListener("quorel-save-request", (event) => event.detail.waitUntil(new Promise(() => {})));`);

    process.kill(app.pid(), "SIGTERM");
    await until(() => SAVE_ASKED.test(app.output.text) || app.exitStatus() !== null,
      "the quit to ask the overlay's page to save");
    assert.ok(SAVE_ASKED.test(app.output.text), "the first SIGTERM ended the application without asking the page to save");
    const secondAt = Date.now();
    process.kill(app.pid(), "SIGTERM");
    const endedAfterMs = await msUntilItEndsWithNothingLeft(app, secondAt, "the second SIGTERM");
    t.diagnostic(`the application ended ${endedAfterMs} ms after the second SIGTERM`);
    assert.equal(app.exitStatus(), 128 + 15);
    assert.ok(!SAVE_BOUND_PASSED.test(app.output.text), "the application waited for the save's bound");
  });
});

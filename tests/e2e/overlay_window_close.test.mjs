import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { after, afterEach, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import {
  closeOverlayLeftOpen, invokeFromPage, LOOKS, patience, reloadIn, saveScreenshot, showIn, switchToNewOverlay, until,
} from "./driver.mjs";
import {
  continueFromTheRole, expectNothingMoreHeard, msUntilRecordingStops, overlayLines, RECORDING_STOPS_WITHIN_MS, SAID,
  startLiveRound,
} from "./live_round.mjs";
import { seedQaLeadCandidate } from "./qa_lead_candidate.mjs";

// The desktop's close of the window titled `title`, as a person gives it:
// Alt+F4 to the window manager (the suite runs openbox, whose Alt+F4 is its
// Close), which asks the window to close with WM_DELETE_WINDOW. Returns when
// the key went out, with the time just before it was sent: finding and
// raising the window come before the close, and a busy machine can take
// seconds over them. A step that never ends fails after `patience`.
function closeFromTheDesktop(title) {
  const xdotool = (...args) => execFileSync("xdotool", args, { timeout: patience }).toString();
  const found = xdotool("search", "--onlyvisible", "--name", `^${title}$`).trim().split("\n");
  assert.equal(found.length, 1, `one visible window titled ${title}`);
  xdotool("windowactivate", "--sync", found[0]);
  const closedAt = Date.now();
  xdotool("key", "--clearmodifiers", "alt+F4");
  return closedAt;
}

// A page that never answers the request to save (hung, or busy for good). It
// says in the application's log that the request reached it. Its save stays
// pending in the page, as a hung one does: a save that nothing in the page
// holds could never settle, and the engine, once its collector has freed it,
// fails the request at once ("no longer reachable"), on some runs before the
// page's time is up and on others after.
const NEVER_SAVES_ASKED = "E2E: the page that never saves was asked to save";
const NEVER_SAVES = `window.__e2eSavesHeld = [];
window.addEventListener("quorel-save-request", (event) => {
  event.detail.waitUntil(new Promise((settle) => window.__e2eSavesHeld.push(settle)));
  window.__QUOREL_IPC__.invoke("pipeline_log", { message: ${JSON.stringify(NEVER_SAVES_ASKED)} });
});`;
const SAVE_BOUND_MET = "[quorel] closing the overlay window: its page did not answer the request to save within 2000 ms";
const SAVE_FAILED = "[quorel] closing the overlay window: the request to save failed in its page: ";

// Which way a close from the desktop of an overlay whose page never saves
// went, from what the application logged since the close: `log` so far.
function closeOfAPageThatNeverSaves(log) {
  if (!log.includes("AUDIO: Overlay window asked to close")) return "the close was judged to need no save, and the window went at once";
  if (log.includes(SAVE_FAILED)) return `the request to save failed in the page (${log.split(SAVE_FAILED)[1].split("\n")[0]})`;
  if (log.includes(SAVE_BOUND_MET)) return "the page was given its 2000 ms to save";
  return log.includes(NEVER_SAVES_ASKED)
    ? "the page that never saves was asked, yet the close went on without its time running out"
    : "the request to save never reached the page that never saves";
}

describe("an overlay closed from the desktop during live transcription", () => {
  let round;
  let sound;
  let speech;
  let ai;
  let app;
  let mainWindow;
  // While set, the fake AI service holds the round's report back until it settles.
  let reportHeld = null;
  before(async () => {
    round = await startLiveRound({
      ai: { beforeAnswer: (prompt) => prompt.includes("generate a final hiring report") && reportHeld?.promise },
    });
    ({ sound, speech, ai, app } = round);
    mainWindow = await app?.driver.getWindowHandle();
  });
  // A failed test may leave its overlay open; the next one starts without it.
  afterEach(async () => {
    if (app) await closeOverlayLeftOpen(app.driver, mainWindow);
  });
  after(async () => {
    await round?.close();
  });

  const listening = async () =>
    (await app.driver.executeScript("return document.querySelector('.ov-status')?.dataset.status")) === "live";
  const logged = (line) => app.output.text.split(line).length - 1;
  const cardButtons = (candidate) => app.driver.executeScript(
    `return [...document.querySelectorAll(".quorel-pipeline-card[data-candidate-id='" + arguments[0] + "'] button")]
       .map((button) => button.textContent.trim());`, candidate.id);

  // A round of a candidate of a new role, shown on the role's board in the
  // main window, then in the overlay once it listens on the microphone.
  // Returns the main window's handle, the driver on the overlay.
  async function liveRoundFromTheRole() {
    const { driver } = app;
    const { role, candidate } = await seedQaLeadCandidate((command, args) => app.invoke(command, args));
    const context = await app.invoke("start_interview_session", { candidateId: candidate.id });
    await reloadIn(driver, "en", "light", `#/roles/${role.id}`);
    await until(async () => (await cardButtons(candidate)).includes("Continue"), "the round's card");
    const main = await switchToNewOverlay(driver, context);
    await until(listening, "the overlay to listen");
    await until(() => sound.recordingStreams() === 1, "the microphone to open");
    return { role, candidate, context, main };
  }

  test("stops recording at once, keeps the lines heard so far, and the round goes on from the main window", async (t) => {
    if (!sound) return t.skip("no sound server could be started");
    const { driver } = app;
    const { role, candidate } = await seedQaLeadCandidate((command, args) => app.invoke(command, args));
    const context = await app.invoke("start_interview_session", { candidateId: candidate.id });
    const storedLines = async () => JSON.parse((await app.invoke("get_session", { sessionId: context.session_id })).transcript_json);

    await reloadIn(driver, "en", "light", "#/dashboard");
    const main = await switchToNewOverlay(driver, context);
    const bubbles = () => overlayLines(driver);
    await until(listening, "the overlay to listen");
    await until(() => sound.recordingStreams() === 1, "the microphone to open");

    // The window is closed as soon as the line shows, which is well before
    // the page's own save 4 s later on any machine that shows it at once.
    sound.playPhrase();
    await until(async () => (await bubbles()).length === 1, "the line in the overlay");
    const storedBeforeClose = (await storedLines()).length;
    const sentBeforeClose = speech.requests.length;
    const closedAt = closeFromTheDesktop("Interview Overlay");

    const closedAfterMs = await msUntilRecordingStops(sound, closedAt, "the desktop closed the overlay");
    t.diagnostic(`the recording stream closed ${closedAfterMs} ms after the close; ` +
                 `${storedBeforeClose} line(s) had been stored before it`);
    await app.printed("AUDIO: Overlay window asked to close, capture and transcription stopped");

    await expectNothingMoreHeard(sound, speech, sentBeforeClose);

    // The window closed once its page had saved; the main window shows the
    // round's role, where the round goes on with the saved line.
    await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
    await driver.switchTo().window(main);
    await app.printed("UI: Overlay closed, interview ended");
    assert.deepEqual(await storedLines(), [`[interviewer][EN] ${SAID}`]);
    assert.equal((await invokeFromPage(driver, "get_active_interview")).value, null);
    assert.equal((await invokeFromPage(driver, "get_capture_status")).value, false);
    await continueFromTheRole(driver, main, role, candidate, 1);
    assert.deepEqual(await bubbles(), [SAID]);
    await until(listening, "the resumed overlay to listen");
    await until(() => sound.recordingStreams() === 1, "the microphone to open again");

    // A page that never answers the request to save (hung, or busy for
    // good) keeps neither the recording nor the window.
    await driver.executeScript(NEVER_SAVES);
    const logBeforeClose = app.output.text.length;
    const closedAgainAt = closeFromTheDesktop("Interview Overlay");
    await until(() => sound.recordingStreams() === 0, "the microphone to close again");
    const stoppedAfterMs = Date.now() - closedAgainAt;
    assert.ok(stoppedAfterMs <= RECORDING_STOPS_WITHIN_MS, `the microphone closed ${stoppedAfterMs} ms after the close`);
    await until(async () => (await driver.getAllWindowHandles()).length === 1, "the unanswering overlay to close");
    await driver.switchTo().window(main);
    // The round ends whichever way the window went; the shell's line on the
    // page's time may come after it, on the other stream.
    const sinceClose = () => app.output.text.slice(logBeforeClose);
    await until(() => sinceClose().includes("UI: Overlay closed, interview ended\n"), "the closed round to end");
    await until(() => sinceClose().includes(`${SAVE_BOUND_MET}\n`) || sinceClose().includes(SAVE_FAILED),
      "the shell's word on the page's save").catch(() => {});
    const way = closeOfAPageThatNeverSaves(sinceClose());
    t.diagnostic(`the close of the overlay whose page never saves: ${way}`);
    assert.equal(way, "the page was given its 2000 ms to save", `what was logged since the close:\n${sinceClose()}`);
    assert.equal((await invokeFromPage(driver, "get_active_interview")).value, null);
    assert.deepEqual(await storedLines(), [`[interviewer][EN] ${SAID}`]);
  });

  test("a Continue while an unanswering page saves ends the closed round, then opens the overlay again", async (t) => {
    if (!sound) return t.skip("no sound server could be started");
    const { driver } = app;
    const { candidate, context, main } = await liveRoundFromTheRole();
    await driver.executeScript(NEVER_SAVES);
    const ends = logged("UI: Overlay closed, interview ended\n");
    await driver.switchTo().window(main);
    closeFromTheDesktop("Interview Overlay");
    await until(() => sound.recordingStreams() === 0, "the microphone to close");

    // The round's card still offers Continue while the closing page is given
    // its time to save; the click lands within that time on any machine that
    // clicks in under 2 s, and the diagnostic says whether it did.
    await (await driver.findElement(By.xpath(
      `//li[contains(@class,'quorel-pipeline-card')][@data-candidate-id='${candidate.id}']//button[normalize-space(.)='Continue']`)))
      .click();
    await until(() => logged("UI: Overlay closed, interview ended\n") > ends, "the closed round to end");
    const log = app.output.text;
    t.diagnostic(`the Continue reached the core ${
      log.lastIndexOf(`DB: Resuming interview session ${context.session_id}`) < log.lastIndexOf("its page did not answer")
        ? "before" : "after"} the page's time to save ran out`);
    assert.equal((await invokeFromPage(driver, "get_active_interview")).value?.session_id, context.session_id);

    const overlay = await until(async () => {
      const handles = await driver.getAllWindowHandles();
      return handles.length === 2 && handles.find((handle) => handle !== main);
    }, "the overlay again");
    await driver.switchTo().window(overlay);
    await until(listening, "the overlay opened again to listen");
    await until(() => sound.recordingStreams() === 1, "the microphone to open again");
    assert.equal(logged("UI: Overlay closed, interview ended\n"), ends + 1, "the closed round ended once");
    assert.equal((await invokeFromPage(driver, "get_active_interview")).value?.session_id, context.session_id);
  });

  test("a close while the report is written ends the round once; the role's board offers the report when it lands", async (t) => {
    if (!sound) return t.skip("no sound server could be started");
    const { driver } = app;
    const { role, candidate, context, main } = await liveRoundFromTheRole();
    await driver.switchTo().window(main);
    await driver.executeScript(`
      window.__ended = [];
      window.__QUOREL_IPC__.listen("interview-ended", (event) => window.__ended.push(event.payload));`);
    await driver.switchTo().window((await driver.getAllWindowHandles()).find((handle) => handle !== main));
    sound.playPhrase();
    await until(async () => (await overlayLines(driver)).length === 1, "the line in the overlay");

    const reportsAsked = () => ai.requests.filter((request) =>
      JSON.parse(request.body).messages.at(-1).content.includes("generate a final hiring report")).length;
    let release;
    reportHeld = { promise: new Promise((done) => (release = done)) };
    try {
      await (await driver.findElement(By.xpath("//div[@class='ov-actions']/button[starts-with(normalize-space(.), '⏹')]")))
        .click();
      await until(() => reportsAsked() === 1, "the report to be asked for");
      await driver.switchTo().window(main);
      closeFromTheDesktop("Interview Overlay");
      await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
      const ended = await until(() => driver.executeScript("return window.__ended.length && window.__ended"),
        "interview-ended in the main window");
      assert.deepEqual(ended, [{ reportId: null, candidateId: candidate.id, roleId: role.id }]);
      await until(async () => new RegExp(`#/roles/${role.id}$`).test(await driver.getCurrentUrl()), "the round's role");
      assert.equal((await app.invoke("get_session", { sessionId: context.session_id })).status, "in_progress");
    } finally {
      reportHeld = null;
      release();
    }

    await until(async () => (await app.invoke("get_session", { sessionId: context.session_id })).status === "completed",
      "the report to be written");
    await until(async () => !(await cardButtons(candidate)).includes("Continue"), "the card to leave Continue");
    assert.deepEqual(await cardButtons(candidate), ["Profile", "Report", "PDF"]);
    assert.deepEqual(await driver.executeScript("return window.__ended"),
      [{ reportId: null, candidateId: candidate.id, roleId: role.id }], "interview-ended was sent once");
    // The board as it caught up, then as a reload shows it in every language and look.
    const card = `.quorel-pipeline-card[data-candidate-id='${candidate.id}']`;
    const boardScreenshot = async (variant) => {
      await driver.executeScript("document.querySelector(arguments[0]).scrollIntoView({ block: 'center' })", card);
      await saveScreenshot(driver, `role-board-report-landed-${variant}`);
    };
    await boardScreenshot("en-light");
    for (const [language, look] of LOOKS.slice(1)) {
      await showIn(driver, language, look, `#/roles/${role.id}`, card);
      assert.deepEqual(await cardButtons(candidate), ["Profile", "Report", "PDF"]);
      await boardScreenshot(`${language}-${look}`);
    }
  });
});

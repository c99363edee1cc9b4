// The lines of a live round around the overlay's page ending and around the
// round's own end: each lands once, in its round, and a round whose report is
// being written records no more.
import assert from "node:assert/strict";
import { after, before, beforeEach, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import {
  closeOverlayLeftOpen, invokeFromPage, openOverlayFromPage, reloadIn, saveScreenshot, switchToNewOverlay, until,
} from "./driver.mjs";
import { overlayLines, startLiveRound } from "./live_round.mjs";
import { endOverlayPage, overlayAgain, windowLabelled } from "./overlay_page_ends.mjs";
import { seedQaLeadCandidate } from "./qa_lead_candidate.mjs";

const REPORT_PROMPT = "generate a final hiring report";

describe("the lines of a live round around its ends", () => {
  let round;
  let sound;
  let speech;
  let app;
  // The speech service answers with what the test says is said now.
  let saying = "";
  const transcript = () => saying;
  // The AI service's report waits while `heldReport` is set.
  let heldReport = null;
  const beforeAnswer = (prompt) => (prompt.includes(REPORT_PROMPT) && heldReport ? heldReport : undefined);

  before(async () => {
    round = await startLiveRound({ transcript, ai: { beforeAnswer } });
    ({ sound, speech, app } = round);
  });
  after(async () => {
    await round?.close();
  });
  beforeEach(() => {
    heldReport = null;
  });

  const held = () => {
    let release;
    const promise = new Promise((done) => (release = done));
    return { promise, release };
  };
  const text = (driver, css) => driver.executeScript("return document.querySelector(arguments[0])?.textContent", css);
  const listening = async (driver) =>
    (await driver.executeScript("return document.querySelector('.ov-status')?.dataset.status")) === "live";
  const storedLines = async (sessionId) =>
    JSON.parse((await invokeFromPage(app.driver, "get_session", { sessionId })).value.transcript_json);
  const line = (spoken) => `[interviewer][EN] ${spoken}`;
  const reportsAskedFor = () => round.ai.requests.filter((request) => request.body.includes(REPORT_PROMPT)).length;
  // Presses Stop in the overlay; returns once the report is asked for.
  async function stop(driver) {
    const reports = reportsAskedFor();
    const button = "//div[@class='ov-actions']/button[starts-with(normalize-space(.), '⏹')]";
    await (await driver.findElement(By.xpath(button))).click();
    await until(() => reportsAskedFor() > reports, "the report, asked for");
  }

  // Stops the overlay's page processes: the page hangs, away from the round.
  const hangOverlayPage = (mainPages) => {
    for (const page of app.webProcesses().filter((page) => !mainPages.includes(page.pid))) {
      process.kill(page.pid, "SIGSTOP");
    }
  };
  // Plays a phrase and waits until the speech service was asked for it.
  async function heard() {
    const asked = speech.requests.length;
    await sound.playPhrase();
    await until(() => speech.requests.length > asked, "the phrase, sent");
  }

  // A new round of its own candidate, its overlay listening and the
  // microphone open, after closing the overlay an earlier test left; the
  // main window's page processes.
  let candidates = 0;
  async function listeningRound() {
    await closeOverlayLeftOpen(app.driver, await windowLabelled(app.driver, "main"));
    const invoke = (command, args) => invokeFromPage(app.driver, command, args).then((answer) => answer.value);
    const { candidate } = candidates++ === 0
      ? await seedQaLeadCandidate(invoke)
      : { candidate: await invoke("create_candidate", {
        input: { role_id: (await invoke("list_roles", {}))[0].id, name: `Dana Li ${candidates}`, email: "",
                 resume_text: "Ten years of Playwright suites." },
      }) };
    const context = await invoke("start_interview_session", { candidateId: candidate.id });
    await reloadIn(app.driver, "en", "light", "#/dashboard");
    const mainPages = app.webProcesses().map((page) => page.pid);
    const main = await switchToNewOverlay(app.driver, context);
    await until(() => listening(app.driver), "the overlay to listen");
    await until(() => sound.recordingStreams() === 1, "the microphone to open");
    return { context, main, mainPages };
  }

  test("equal lines heard while the overlay's page is away are all kept, once each", async (t) => {
    if (!sound) return t.skip("no sound server could be started");
    app.expectPageEnds();
    const { context, mainPages } = await listeningRound();
    saying = "Yes.";
    sound.playPhrase();
    await until(async () => (await storedLines(context.session_id)).length === 1, "the first Yes., stored");

    // Two more, 5 s and more apart, while the page hangs, then ends: they
    // reach it, but it neither shows nor stores them.
    hangOverlayPage(mainPages);
    await heard();
    await heard();
    await endOverlayPage(app, mainPages);

    await overlayAgain(app, async (driver) => (await text(driver, "#overlay-title"))?.startsWith("Dana Li"));
    await until(async () => (await storedLines(context.session_id)).length >= 3, "the three Yes., stored");
    assert.deepEqual(await storedLines(context.session_id), [line("Yes."), line("Yes."), line("Yes.")]);
    await until(async () => (await overlayLines(app.driver)).length === 3, "the three Yes., shown");
    assert.deepEqual(await overlayLines(app.driver), ["Yes.", "Yes.", "Yes."]);
  });

  test("lines heard while a round's page hangs stay in that round when the main window starts the next", async (t) => {
    if (!sound) return t.skip("no sound server could be started");
    app.expectPageEnds();
    const { context: first, main, mainPages } = await listeningRound();
    saying = "Heard in the first round.";
    sound.playPhrase();
    await until(async () => (await storedLines(first.session_id)).length === 1, "the first line, stored");
    hangOverlayPage(mainPages);
    await heard();
    await heard();

    await app.driver.switchTo().window(main);
    const invoke = (command, args) => invokeFromPage(app.driver, command, args).then((answer) => answer.value);
    const candidate = await invoke("create_candidate", {
      input: { role_id: first.role_id, name: "Lee Park", email: "", resume_text: "Five years of Cypress." },
    });
    const next = await invoke("start_interview_session", { candidateId: candidate.id });
    assert.equal(await openOverlayFromPage(app.driver, next), "ok");
    await endOverlayPage(app, mainPages);
    await overlayAgain(app, async (driver) => (await text(driver, "#overlay-title"))?.startsWith("Lee Park"));

    assert.deepEqual(await storedLines(first.session_id), Array(3).fill(line("Heard in the first round.")));
    assert.deepEqual(await storedLines(next.session_id), []);
  });

  test("a page that ends while the report is written comes back to the end, records nothing, and the overlay closes with the report", async (t) => {
    if (!sound) return t.skip("no sound server could be started");
    app.expectPageEnds();
    const { context, mainPages } = await listeningRound();
    saying = "Before the stop.";
    sound.playPhrase();
    await until(async () => (await overlayLines(app.driver)).length === 1, "the line, shown");

    const report = held();
    heldReport = report.promise;
    await stop(app.driver);
    assert.equal(sound.recordingStreams(), 0, "the microphone closed at the stop");
    await endOverlayPage(app, mainPages);
    const driver = await overlayAgain(app, async (on) => (await on.findElements(By.css(".ov-end"))).length === 1);
    assert.match(await text(driver, ".ov-end .ov-title"), /Interview ended/);
    await saveScreenshot(driver, "overlay-ending-after-its-page-ended");
    assert.equal(await text(driver, ".ov-error"), null, "no banner");
    const sent = speech.requests.length;
    saying = "After the stop.";
    await sound.playPhrase();
    await new Promise((done) => setTimeout(done, 4000));
    assert.equal(sound.recordingStreams(), 0, "nothing records for the ending round");
    assert.equal(speech.requests.length, sent);

    heldReport = null;
    report.release();
    await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
    await windowLabelled(driver, "main");
    await app.printed(`UI: The overlay's page that ended session ${context.session_id} is gone; ` +
                      "the overlay closes once its report is done");
    const stored = (await invokeFromPage(driver, "get_session", { sessionId: context.session_id })).value;
    assert.equal(stored.status, "completed");
    assert.deepEqual(JSON.parse(stored.transcript_json), [line("Before the stop.")]);
    assert.equal((await invokeFromPage(driver, "get_active_interview")).value, null);
  });

  test("a quit while the report is written keeps the last line once", async (t) => {
    if (!sound) return t.skip("no sound server could be started");
    const { context } = await listeningRound();
    saying = "The last words.";
    sound.playPhrase();
    // Stopped before its autosave, 4 s after it shows, could store it.
    await until(async () => (await overlayLines(app.driver)).length === 1, "the last line, shown");
    heldReport = held().promise;
    await stop(app.driver);
    assert.deepEqual(await storedLines(context.session_id), [line("The last words.")], "the report's own store");

    process.kill(app.pid(), "SIGTERM");
    await until(() => app.exitStatus() !== null, "the application to end");
    app = await round.relaunch();
    assert.deepEqual(JSON.parse((await app.invoke("get_session", { sessionId: context.session_id })).transcript_json),
                     [line("The last words.")]);
  });
});

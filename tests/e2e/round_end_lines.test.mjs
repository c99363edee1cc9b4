// The lines of a live round around the overlay's page ending and around the
// round's own end: each lands once, in its round; a round whose report is
// being written records no more, though the next round, opened meanwhile,
// records at once; and the end reaches the main window once, wherever in it
// the overlay's page dies.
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
const SUMMARY_PROMPT = "Summarize this interview session";

describe("the lines of a live round around its ends", () => {
  let round;
  let sound;
  let speech;
  let app;
  // The speech service answers with what the test says is said now.
  let saying = "";
  const transcript = () => saying;
  // The AI service's report waits while `heldReport` is set, its summary while `heldSummary` is.
  let heldReport = null;
  let heldSummary = null;
  const beforeAnswer = (prompt) => {
    if (prompt.includes(REPORT_PROMPT) && heldReport) return heldReport;
    if (prompt.includes(SUMMARY_PROMPT) && heldSummary) return heldSummary;
    return undefined;
  };

  before(async () => {
    round = await startLiveRound({ transcript, ai: { beforeAnswer } });
    ({ sound, speech, app } = round);
  });
  after(async () => {
    await round?.close();
  });
  beforeEach(() => {
    heldReport = null;
    heldSummary = null;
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
  const asked = (prompt) => round.ai.requests.filter((request) => request.body.includes(prompt)).length;
  const reportsAskedFor = () => asked(REPORT_PROMPT);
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
  const resumeOverlayPage = (mainPages) => {
    for (const page of app.webProcesses().filter((page) => !mainPages.includes(page.pid))) {
      process.kill(page.pid, "SIGCONT");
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

  // From the main window (`main`), as the pipeline card's Start does: a round
  // of a new candidate of role `roleId`, opened in the overlay; its context.
  async function nextRoundFromTheMainWindow(main, roleId) {
    await app.driver.switchTo().window(main);
    const invoke = (command, args) => invokeFromPage(app.driver, command, args).then((answer) => answer.value);
    const candidate = await invoke("create_candidate", {
      input: { role_id: roleId, name: "Lee Park", email: "", resume_text: "Five years of Cypress." },
    });
    const next = await invoke("start_interview_session", { candidateId: candidate.id });
    assert.equal(await openOverlayFromPage(app.driver, next), "ok");
    return next;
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

    const next = await nextRoundFromTheMainWindow(main, first.role_id);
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
    assert.match(stored.previous_session_summary, /Covered flaky tests/, "the summary its page never asked for");
    assert.equal((await invokeFromPage(driver, "get_active_interview")).value, null);
  });

  test("a round opened from the main window while the last one's report is written records at once, each round keeping its own lines", async (t) => {
    if (!sound) return t.skip("no sound server could be started");
    const { context: first, main } = await listeningRound();
    const overlay = await app.driver.getWindowHandle();
    saying = "Said in the first round.";
    sound.playPhrase();
    await until(async () => (await overlayLines(app.driver)).length === 1, "the first round's line, shown");
    const report = held();
    heldReport = report.promise;
    await stop(app.driver);

    const next = await nextRoundFromTheMainWindow(main, first.role_id);
    await app.driver.switchTo().window(overlay);
    await until(async () => (await text(app.driver, "#overlay-title"))?.startsWith("Lee Park") &&
                            (await listening(app.driver)), "the next round, listening");
    await until(() => sound.recordingStreams() === 1, "the microphone, open for the next round");
    saying = "Said in the next round.";
    sound.playPhrase();
    await until(async () => (await storedLines(next.session_id)).length === 1, "the next round's line, autosaved");
    await saveScreenshot(app.driver, "overlay-next-round-while-the-last-one-ends");

    heldReport = null;
    report.release();
    await app.printed(`UI: Interview ended for session ${first.session_id}; the overlay goes on with the next round`);
    assert.equal((await invokeFromPage(app.driver, "get_active_interview")).value.session_id, next.session_id);
    assert.equal(sound.recordingStreams(), 1, "the next round still records");
    assert.equal(await listening(app.driver), true);
    saying = "Said again in the next round.";
    sound.playPhrase();
    await until(async () => (await storedLines(next.session_id)).length === 2, "the next round's second line, autosaved");

    assert.deepEqual(await storedLines(next.session_id), [line("Said in the next round."), line("Said again in the next round.")]);
    const stored = (await invokeFromPage(app.driver, "get_session", { sessionId: first.session_id })).value;
    assert.equal(stored.status, "completed");
    assert.deepEqual(JSON.parse(stored.transcript_json), [line("Said in the first round.")]);
    await app.driver.switchTo().window(main);
    await until(async () => (await app.driver.getCurrentUrl()).endsWith(
      `#/roles/${first.role_id}/candidates/${first.candidate_id}/sessions/${first.session_id}/report`),
    "the main window, showing the first round's report");
  });

  // Where, after its report was asked for, the overlay's page dies: each
  // leaves the page's end undone at another step.
  const PAGE_DIES = [
    ["after the report, before the summary is asked for", async ({ mainPages, main, context, report, summaries }) => {
      hangOverlayPage(mainPages);
      await app.driver.switchTo().window(main);
      report.release();
      await until(async () => (await invokeFromPage(app.driver, "get_session", { sessionId: context.session_id }))
        .value.status === "completed", "the report, written");
      assert.equal(asked(SUMMARY_PROMPT), summaries, "the page never asked for the summary");
      await endOverlayPage(app, mainPages);
      app.driver = await app.reconnect();
    }],
    ["during the summary", async ({ mainPages, report, summaries }) => {
      const summary = held();
      heldSummary = summary.promise;
      report.release();
      await until(() => asked(SUMMARY_PROMPT) === summaries + 1, "the summary, asked for");
      await endOverlayPage(app, mainPages);
      const driver = await overlayAgain(app, async (on) => (await on.findElements(By.css(".ov-end"))).length === 1);
      assert.equal(await text(driver, ".ov-error"), null, "the page that came back shows the end, with no banner");
      summary.release();
    }],
    ["after the summary, before the close", async ({ mainPages, main, context, report, summaries }) => {
      const summary = held();
      heldSummary = summary.promise;
      report.release();
      await until(() => asked(SUMMARY_PROMPT) === summaries + 1, "the summary, asked for");
      hangOverlayPage(mainPages);
      await app.driver.switchTo().window(main);
      summary.release();
      await until(async () => (await invokeFromPage(app.driver, "get_session", { sessionId: context.session_id }))
        .value.previous_session_summary !== "", "the summary, stored");
      await endOverlayPage(app, mainPages);
      app.driver = await app.reconnect();
    }],
  ];
  for (const [moment, dies] of PAGE_DIES) {
    test(`a page that dies ${moment} still ends its round once, tells the main window, and the next round records`, async (t) => {
      if (!sound) return t.skip("no sound server could be started");
      app.expectPageEnds();
      const { context, main, mainPages } = await listeningRound();
      saying = "Before the stop.";
      sound.playPhrase();
      await until(async () => (await overlayLines(app.driver)).length === 1, "the line, shown");
      const closes = app.output.text.split("UI: Overlay closed, interview ended\n").length;
      const summaries = asked(SUMMARY_PROMPT);
      const report = held();
      heldReport = report.promise;
      await stop(app.driver);

      await dies({ mainPages, main, context, report, summaries });
      await until(async () => (await app.driver.getAllWindowHandles()).length === 1, "the overlay to close");
      await windowLabelled(app.driver, "main");
      await until(async () => (await app.driver.getCurrentUrl()).endsWith(
        `#/roles/${context.role_id}/candidates/${context.candidate_id}/sessions/${context.session_id}/report`),
      "the main window, showing the round's report");
      const stored = (await invokeFromPage(app.driver, "get_session", { sessionId: context.session_id })).value;
      assert.equal(stored.status, "completed");
      assert.deepEqual(JSON.parse(stored.transcript_json), [line("Before the stop.")]);
      assert.match(stored.previous_session_summary, /Covered flaky tests/);
      assert.equal(asked(SUMMARY_PROMPT), summaries + 1, "one summary");
      assert.equal(app.output.text.split("UI: Overlay closed, interview ended\n").length, closes + 1, "the round ended once");
      assert.equal((await invokeFromPage(app.driver, "get_active_interview")).value, null);

      const { context: next } = await listeningRound();
      saying = "The next round, heard.";
      sound.playPhrase();
      await until(async () => (await storedLines(next.session_id)).length === 1, "the next round's line, autosaved");
    });
  }

  // The page leaves out a result that repeats the line just before it; the
  // core, which kept the result until a store held it, must let it go once
  // the page has stored a later line, not store it at the round's end.
  const PAGE_GOES = [
    ["its page crashes", async ({ mainPages, context }) => {
      await endOverlayPage(app, mainPages);
      await overlayAgain(app, async (driver) => (await text(driver, "#overlay-title"))?.startsWith("Dana Li"));
      return storedLines(context.session_id);
    }],
    ["the application quits", async ({ context }) => {
      process.kill(app.pid(), "SIGTERM");
      await until(() => app.exitStatus() !== null, "the application to end");
      app = await round.relaunch();
      return JSON.parse((await app.invoke("get_session", { sessionId: context.session_id })).transcript_json);
    }],
  ];
  for (const [end, goes] of PAGE_GOES) {
    test(`a repeat that the page left out is stored nowhere when ${end}`, async (t) => {
      if (!sound) return t.skip("no sound server could be started");
      app.expectPageEnds();
      const { context, mainPages } = await listeningRound();
      saying = "One.";
      sound.playPhrase();
      await until(async () => (await storedLines(context.session_id)).length === 1, "One., stored");

      // Heard twice, 5 s and more apart, while the page hangs: it takes both
      // back to back, and shows one. (The speech client and the loop each log
      // a transcript received.)
      const yesReceived = () => app.output.text.split("GROQ: Transcript received: Yes.\n").length - 1;
      const yesBefore = yesReceived();
      saying = "Yes.";
      hangOverlayPage(mainPages);
      try {
        await heard();
        await heard();
        await until(() => yesReceived() >= yesBefore + 4, "both Yes., received");
      } finally {
        resumeOverlayPage(mainPages);
      }
      await until(async () => (await overlayLines(app.driver)).length === 2, "one Yes., shown");
      assert.deepEqual(await overlayLines(app.driver), ["One.", "Yes."]);
      saying = "Four.";
      sound.playPhrase();
      await until(async () => (await storedLines(context.session_id)).length === 3, "Four., stored");
      const shown = [line("One."), line("Yes."), line("Four.")];
      assert.deepEqual(await storedLines(context.session_id), shown);

      assert.deepEqual(await goes({ mainPages, context }), shown);
    });
  }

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

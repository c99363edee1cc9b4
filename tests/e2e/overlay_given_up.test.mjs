import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { invokeFromPage, reloadIn, saveScreenshot, switchToNewOverlay, until } from "./driver.mjs";
import {
  continueFromTheRole, expectNothingMoreHeard, msUntilRecordingStops, overlayLines, startLiveRound,
} from "./live_round.mjs";
import { endOverlayPage, overlayAgain, windowLabelled } from "./overlay_page_ends.mjs";
import { seedQaLeadCandidate } from "./qa_lead_candidate.mjs";

describe("an overlay whose page keeps ending during live transcription", () => {
  let round;
  let sound;
  let speech;
  let app;
  // The speech service hears "Spoken line number {n}." in the n-th phrase; an
  // answer waits while `held` is set, until the test lets it go.
  let phrases = 0;
  let held = null;
  const spoken = (n) => `Spoken line number ${n}.`;
  const transcript = () => {
    const text = spoken(++phrases);
    return held ? held.then(() => text) : text;
  };
  before(async () => {
    round = await startLiveRound({ transcript });
    ({ sound, speech, app } = round);
    app?.expectPageEnds();
  });
  after(async () => {
    await round?.close();
  });

  const text = (driver, css) => driver.executeScript("return document.querySelector(arguments[0])?.textContent", css);

  const shownMessage = async (driver) => ({
    text: await until(() => text(driver, "#message").catch(() => null), "the message"),
    button: await text(driver, "#close"),
    dir: await driver.executeScript("return document.documentElement.dir"),
    background: await driver.executeScript("return getComputedStyle(document.body).backgroundColor"),
  });

  test("keeps every line heard around each end, stops recording, says so, and closes so that the round goes on from the main window", async (t) => {
    if (!sound) return t.skip("no sound server could be started");
    const { role, candidate } = await seedQaLeadCandidate((command, args) => app.invoke(command, args));
    const context = await app.invoke("start_interview_session", { candidateId: candidate.id });
    // Through the driver's newest session: the one the application was launched with ends with the first page end.
    const storedLines = async () => JSON.parse(
      (await invokeFromPage(app.driver, "get_session", { sessionId: context.session_id })).value.transcript_json);

    await reloadIn(app.driver, "en", "light", "#/dashboard");
    const mainPages = app.webProcesses().map((page) => page.pid);
    await switchToNewOverlay(app.driver, context);
    const listening = async (driver) =>
      (await driver.executeScript("return document.querySelector('.ov-status')?.dataset.status")) === "live";
    await until(() => listening(app.driver), "the overlay to listen");
    await until(() => sound.recordingStreams() === 1, "the microphone to open");
    const linesUpTo = (count) => Array.from({ length: count }, (_, at) => spoken(at + 1));
    const storedUpTo = (count) => linesUpTo(count).map((line) => `[interviewer][EN] ${line}`);
    sound.playPhrase();
    await until(async () => (await storedLines()).length === 1, "the first line, saved");
    assert.deepEqual(await storedLines(), storedUpTo(1));

    // Two ends are taken: the page comes back and records again, and shows
    // and stores what was heard around its end, in order and once. At the
    // first end a line is shown but not yet stored (its autosave waits 4 s);
    // at the second a speech request is in flight, answered while no page is
    // there to take it.
    for (let end = 1; end <= 2; end++) {
      if (end === 1) {
        sound.playPhrase();
        await until(async () => (await overlayLines(app.driver)).length === 2, "the second line, shown");
        await endOverlayPage(app, mainPages);
      } else {
        let answer;
        held = new Promise((done) => (answer = done));
        const asked = speech.requests.length;
        sound.playPhrase();
        await until(() => speech.requests.length > asked, "the third phrase, sent");
        await endOverlayPage(app, mainPages);
        held = null;
        answer();
      }
      await overlayAgain(app, async (driver) => (await text(driver, "#overlay-title")) === "Dana Li · QA Lead");
      const back = Date.now();
      await until(async () => (await storedLines()).length >= end + 1, `the lines heard around end ${end}, stored`);
      t.diagnostic(`end ${end}: every line stored ${Date.now() - back} ms after the page came back`);
      assert.deepEqual(await storedLines(), storedUpTo(end + 1));
      assert.deepEqual(await overlayLines(app.driver), linesUpTo(end + 1));
      await until(() => listening(app.driver), "the overlay to listen again");
      await until(() => sound.recordingStreams() === 1, "the microphone to open again");
    }

    // A line shown before the third end, when the page is given up and no
    // page comes back, is stored by the application itself.
    sound.playPhrase();
    await until(async () => (await overlayLines(app.driver)).length === 4, "the fourth line, shown");
    const thirdEnd = await endOverlayPage(app, mainPages);
    const closedAfterMs = await msUntilRecordingStops(sound, thirdEnd, "the third end");
    t.diagnostic(`the recording stream closed ${closedAfterMs} ms after the third end`);
    await app.printed("[quorel] the overlay window's page crashed; it ended too often to be loaded again");
    await app.printed("AUDIO: Overlay page given up, capture and transcription stopped");

    const sent = speech.requests.length;
    await expectNothingMoreHeard(sound, speech, sent);

    // The message, in each language and look. The language is the page's, in
    // the storage both windows share; the look the one the main window's page
    // last applied. Ending the message's own page shows it again in them.
    let driver = await overlayAgain(app, (on) => text(on, "#message").catch(() => null));
    const looks = [["en", "light"], ["en", "dark"], ["ar", "light"], ["ar", "dark"]];
    for (const [index, [language, look]] of looks.entries()) {
      if (index > 0) {
        await windowLabelled(driver, "main");
        await reloadIn(driver, language, look, "#/dashboard");
        await invokeFromPage(driver, "get_active_interview");  // answered after the page has said its look
        await endOverlayPage(app, mainPages);
        driver = await overlayAgain(app, (on) => text(on, "#message").catch(() => null));
      }
      const message = await shownMessage(driver);
      if (language === "ar") {
        assert.match(message.text, /توقف التسجيل والتفريغ المباشر/);
        assert.equal(message.button, "إغلاق النافذة");
        assert.equal(message.dir, "rtl");
      } else {
        assert.match(message.text, /Recording and live transcription have stopped/);
        assert.equal(message.button, "Close window");
        assert.equal(message.dir, "");
      }
      assert.equal(message.background, look === "dark" ? "rgb(0, 0, 0)" : "rgb(246, 246, 247)");
      await saveScreenshot(driver, `overlay-given-up-${language}-${look}`);
    }
    assert.equal(sound.recordingStreams(), 0);
    assert.equal(speech.requests.length, sent);

    // Closing from the message ends the overlay as the page's own closing
    // does; the main window, on its dashboard, shows the round's role, where
    // the round goes on.
    await (await driver.findElement(By.css("#close"))).click();
    const main = await until(async () => {
      const handles = await driver.getAllWindowHandles();
      return handles.length === 1 && handles[0];
    }, "the overlay to close");
    await driver.switchTo().window(main);
    await app.printed("UI: Overlay closed, interview ended");
    assert.equal((await invokeFromPage(driver, "get_active_interview")).value, null);
    assert.deepEqual(await storedLines(), storedUpTo(4));
    await continueFromTheRole(driver, main, role, candidate, 4);
    assert.deepEqual(await overlayLines(driver), linesUpTo(4));
    await until(() => listening(driver), "the resumed overlay to listen");
  });
});

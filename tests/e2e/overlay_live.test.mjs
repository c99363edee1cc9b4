import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { basename, dirname, join } from "node:path";
import { after, afterEach, before, describe, test } from "node:test";
import { By, Key } from "selenium-webdriver";
import {
  closeAll, closeOverlayLeftOpen, invokeFromPage, launchInOwnHome, saveScreenshot, settle, switchToNewOverlay, until,
} from "./driver.mjs";
import { startFakeAiService } from "./fake_ai_service.mjs";
import { startFakeSpeechService } from "./fake_speech_service.mjs";
import { startSoundServer } from "./sound_server.mjs";

const ENGLISH = "I have built payment systems for six years.";
const ARABIC = "عملت على أنظمة الدفع لمدة ست سنوات";

describe("the live overlay", () => {
  let sound;
  let speech;
  let ai;
  let app;
  let spoken = ENGLISH;
  // While set, the fake chat service holds the report back until it settles.
  let reportHeld = null;
  let mainWindow;
  before(async () => {
    sound = await startSoundServer();
    if (!sound) return;
    speech = await startFakeSpeechService(() => spoken);
    ai = await startFakeAiService({
      beforeAnswer: (prompt) => prompt.includes("generate a final hiring report") && reportHeld?.promise,
    });
    app = await launchInOwnHome({
      ...sound.env, GROQ_API_KEY: "e2e-key", QUOREL_STT_BASE_URL: speech.baseUrl,
      QUOREL_AI_BASE_URL: ai.baseUrl, QUOREL_AI_API_KEY: "e2e-key",
    });
    mainWindow = await app.driver.getWindowHandle();
  });
  // A failed test may leave its overlay open; the next one starts without it.
  afterEach(async () => {
    if (app) await closeOverlayLeftOpen(app.driver, mainWindow);
  });
  after(async () => {
    await closeAll(app, ai, speech, sound);
  });

  const storedLines = async (sessionId) =>
    JSON.parse((await app.invoke("get_session", { sessionId })).transcript_json);

  // Opens the overlay for the round in the page language and look given, and
  // waits until it listens on the microphone.
  const openOverlay = async (context, language, look) => {
    const { driver } = app;
    await driver.executeScript(
      "localStorage.setItem('quorel-language', arguments[0]); localStorage.setItem('quorel:theme', arguments[1]);",
      language, look);
    const main = await switchToNewOverlay(driver, context);
    await until(async () => (await driver.executeScript(
      "return document.querySelector('.ov-status')?.dataset.status")) === "live", "the overlay to listen");
    await until(() => sound.recordingStreams() === 1, "the microphone to open");
    return main;
  };

  const bubbles = () => app.driver.executeScript(`
    return [...document.querySelectorAll('.ov-entry')].map((item) => ({
      speaker: item.className.includes('interviewer') ? 'interviewer' : 'candidate',
      dir: item.getAttribute('dir'),
      text: item.querySelector('.ov-bubble').textContent,
    }));`);

  const screenshot = async (name) => {
    await settle(app.driver);
    await saveScreenshot(app.driver, name);
  };

  const closeOverlay = async (main, context) => {
    await app.driver.switchTo().window(main);
    const closed = await invokeFromPage(app.driver, "close_interview_overlay",
      { reportId: null, candidateId: context.candidate_id, roleId: context.role_id });
    assert.equal(closed.ok, true, closed.error);
    await until(async () => (await app.driver.getAllWindowHandles()).length === 1, "the overlay to close");
  };

  test("what is said reaches the round, and a resumed round shows and keeps it", async (t) => {
    if (!sound) return t.skip("no sound server could be started");
    await app.invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    const role = await app.invoke("create_role", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "en" },
    });
    const candidate = await app.invoke("create_candidate", {
      input: { role_id: role.id, name: "Dana", email: "", resume_text: "Payments.", resume_file_path: "" },
    });
    const context = await app.invoke("start_interview_session", { candidateId: candidate.id });

    let main = await openOverlay(context, "en", "light");
    assert.equal(await app.driver.executeScript("return document.getElementById('overlay-title').textContent"),
      "Dana · QA Lead");
    sound.playPhrase();
    await until(async () => (await bubbles()).length === 1, "the first bubble");
    assert.deepEqual(await bubbles(), [{ speaker: "interviewer", dir: "ltr", text: ENGLISH }]);
    // While it listens and the voice meter moves, nothing endless has the
    // engine draw the window at every frame: the live dot blinks on a timer,
    // in two steps.
    assert.deepEqual(await app.driver.executeScript(`
      return document.getAnimations().filter((a) => a.effect.getTiming().iterations === Infinity)
        .map((a) => a.animationName);`), []);
    const dotPhase = () => app.driver.executeScript("return document.querySelector('.ov-status-dot').dataset.phase");
    await until(async () => (await dotPhase()) === "1", "the live dot dimmed");
    await until(async () => (await dotPhase()) === "0", "the live dot bright again");
    await screenshot("overlay-live-en-light");
    await until(async () => (await storedLines(context.session_id)).length === 1, "the autosave");
    assert.deepEqual(await storedLines(context.session_id), [`[interviewer][EN] ${ENGLISH}`]);
    await closeOverlay(main, context);

    spoken = ARABIC;
    main = await openOverlay(context, "ar", "dark");
    assert.deepEqual(await bubbles(), [{ speaker: "interviewer", dir: "ltr", text: ENGLISH }]);
    sound.playPhrase();
    await until(async () => (await bubbles()).length === 2, "the second bubble");
    assert.deepEqual((await bubbles())[1], { speaker: "interviewer", dir: "rtl", text: ARABIC });
    assert.equal(await app.driver.executeScript("return document.querySelector('.ov-window').getAttribute('dir')"), "rtl");
    await screenshot("overlay-live-ar-dark");
    await until(async () => (await storedLines(context.session_id)).length === 2, "the autosave after the resume");
    assert.deepEqual(await storedLines(context.session_id),
      [`[interviewer][EN] ${ENGLISH}`, `[interviewer][AR] ${ARABIC}`]);
    await closeOverlay(main, context);
  });

  const text = (css) => app.driver.executeScript("return document.querySelector(arguments[0])?.textContent", css);
  const click = async (css) => (await app.driver.findElement(By.css(css))).click();
  // The action bar's buttons by their symbol, the same in every page language.
  const clickAction = async (symbol) =>
    (await app.driver.findElement(By.xpath(`//div[@class='ov-actions']/button[starts-with(normalize-space(.), '${symbol}')]`))).click();

  // Clicks the notes panel's Export and reads the file the shell says it saved.
  const exportNotes = async () => {
    const saved = () => [...app.output.text.matchAll(/^UI: download saved (.+\.txt)$/gm)].map((line) => line[1]);
    const before = saved().length;
    await click(".np-tools button:first-child");
    const path = await until(() => saved()[before], "the saved notes");
    return { name: basename(path), folder: dirname(path), text: readFileSync(path, "utf8") };
  };

  const say = async (words, count) => {
    spoken = words;
    sound.playPhrase();
    await until(async () => (await bubbles()).length === count, `bubble ${count}`);
  };

  for (const [language, look] of [["en", "light"], ["ar", "dark"]]) {
    test(`a round started from the page runs to Stop and keeps everything said (${language}, ${look})`, async (t) => {
      if (!sound) return t.skip("no sound server could be started");
      const { driver } = app;
      const variant = `${language}-${look}`;
      const lines = [
        "Tell me about the payment retries you built.",
        "We retried with idempotency keys and capped backoff.",
        "What happened when the provider timed out?",
      ];
      await app.invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
      const role = await app.invoke("create_role", {
        input: { title: "Payments Engineer", seniority: "Senior", jd_text: "Build payment flows.", primary_language: "en" },
      });
      const candidate = await app.invoke("create_candidate", {
        input: { role_id: role.id, name: `Sam Lee ${language}`, email: "", resume_text: "Payments.", resume_file_path: "" },
      });
      const started = await invokeFromPage(driver, "start_interview_session", { candidateId: candidate.id });
      assert.equal(started.ok, true, started.error);
      const context = started.value;
      const sessionId = context.session_id;

      let main = await openOverlay(context, language, look);
      assert.equal(await text("#overlay-title"), `Sam Lee ${language} · Payments Engineer`);
      assert.match(await text(".ov-badge--round"), language === "ar" ? /^الجولة ١$/ : /^Round 1$/);
      assert.equal(await driver.executeScript("return document.querySelector('.ov-window').getAttribute('dir')"),
        language === "ar" ? "rtl" : "ltr");

      await say(lines[0], 1);
      await say(lines[1], 2);
      await click(".ov-mark-row button:last-child");
      await until(async () => (await bubbles())[1].speaker === "candidate", "the answer marked as the candidate's");
      assert.deepEqual((await bubbles()).map((b) => [b.speaker, b.text]),
        [["interviewer", lines[0]], ["candidate", lines[1]]]);
      const said = [`[interviewer][EN] ${lines[0]}`, `[candidate][EN] ${lines[1]}`];
      await until(async () => (await storedLines(sessionId)).length === 2, "the autosave");
      assert.deepEqual(await storedLines(sessionId), said);
      await screenshot(`overlay-both-speakers-${variant}`);

      await clickAction("💡");
      const timeLine = await until(() => text(".qc-time"), "the suggestion");
      assert.match(timeLine, new RegExp(`^Phase: [a-z ]+ · \\d+ min left of ${context.target_duration_minutes}$`));
      const question = await text(".qc-question");
      assert.equal(question, "How do you keep a suite of a thousand tests from flaking?");
      await screenshot(`overlay-suggestion-${variant}`);
      await click(".qc-actions .flow-confirm");
      await until(async () => (await app.invoke("list_question_history", { sessionId: String(sessionId) }))
        .some((entry) => entry.text === question && entry.status === "asked"), "the question logged as asked");

      await clickAction("⭐");
      await (await driver.findElement(By.css(".bp-form textarea"))).sendKeys("Named the retry budget");
      await (await driver.findElements(By.css(".bp-star")))[3].click();
      await click(".bp-submit .flow-confirm");
      const scores = await until(async () => {
        const stored = await app.invoke("get_session_rubric_scores", { sessionId });
        return stored.length === 1 && stored;
      }, "the score");
      assert.deepEqual([scores[0].question_text, scores[0].score, scores[0].rationale],
        [question, 4, "Named the retry budget"]);
      await until(async () => (await text(".bp-last")) === `Last saved: ${language === "ar" ? "٤/٥" : "4/5"}`, "the saved score");
      await screenshot(`overlay-breakdown-${variant}`);

      await clickAction("📝");
      await (await driver.findElement(By.css(".np-add input"))).sendKeys("Calm under follow-ups", Key.ENTER);
      await until(async () => (await text(".np-manual .np-text")) === "Calm under follow-ups", "the manual note");
      await screenshot(`overlay-notes-${variant}`);
      const savedNotes = await exportNotes();
      assert.equal(savedNotes.folder, join(app.home, "Downloads"));
      assert.match(savedNotes.name, /^interview-notes-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d(?: \(\d+\))?\.txt$/);
      assert.deepEqual(savedNotes.text.split("\n").map((line) => line.replace(/^\[[^\]]+\] /, "")),
        [`AUTO: Asked: ${question}`, "SCORE: Score 4/5 on: testing", "MANUAL: Calm under follow-ups"]);

      await closeOverlay(main, context);
      const resumed = await invokeFromPage(driver, "resume_interview_session", { sessionId });
      assert.equal(resumed.ok, true, resumed.error);
      main = await openOverlay(resumed.value, language, look);
      assert.deepEqual((await bubbles()).map((b) => [b.speaker, b.text]),
        [["interviewer", lines[0]], ["candidate", lines[1]]]);
      await say(lines[2], 3);
      const third = (await bubbles())[2];
      assert.equal(third.text, lines[2]);
      const whole = [...said, `[${third.speaker}][EN] ${lines[2]}`];
      await until(async () => (await storedLines(sessionId)).length === 3, "the autosave after the resume");
      assert.deepEqual(await storedLines(sessionId), whole);

      await driver.switchTo().window(main);
      await driver.executeScript(`
        window.__ended = [];
        if (!window.__endedHeard) {
          window.__endedHeard = true;
          window.__QUOREL_IPC__.listen("interview-ended", (e) => window.__ended.push(e.payload));
        }
        return true;`);
      const overlay = (await driver.getAllWindowHandles()).find((handle) => handle !== main);
      await driver.switchTo().window(overlay);
      let release;
      reportHeld = { promise: new Promise((done) => (release = done)) };
      try {
        await clickAction("⏹");
        await until(() => text(".ov-end h1"), "the end screen");
        assert.equal(await text(".ov-end h1"), "Interview ended — generating report…");
        await screenshot(`overlay-end-${variant}`);
      } finally {
        reportHeld = null;
        release();
      }
      await driver.switchTo().window(main);
      const ended = await until(() => driver.executeScript("return window.__ended.length && window.__ended"),
        "interview-ended in the main window");
      assert.deepEqual(ended, [{ reportId: sessionId, candidateId: candidate.id, roleId: role.id }]);
      await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
      const round = await app.invoke("get_session", { sessionId });
      assert.equal(round.status, "completed");
      assert.deepEqual(JSON.parse(round.transcript_json), whole);
    });
  }
});

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { invokeFromPage, launchInOwnHome, openOverlayFromPage, saveScreenshot, until } from "./driver.mjs";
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
  before(async () => {
    sound = await startSoundServer();
    if (!sound) return;
    speech = await startFakeSpeechService(() => spoken);
    ai = await startFakeAiService();
    app = await launchInOwnHome({
      ...sound.env, GROQ_API_KEY: "e2e-key", QUOREL_STT_BASE_URL: speech.baseUrl,
      QUOREL_AI_BASE_URL: ai.baseUrl, QUOREL_AI_API_KEY: "e2e-key",
    });
  });
  after(async () => {
    await app?.close();
    await ai?.close();
    await speech?.close();
    sound?.close();
  });

  const storedLines = async (sessionId) =>
    JSON.parse((await app.invoke("get_session", { sessionId })).transcript_json);

  // Opens the overlay for the round in the page language and look given, and
  // waits until it listens on the microphone.
  const openOverlay = async (context, language, look) => {
    const { driver } = app;
    const main = await driver.getWindowHandle();
    await driver.executeScript(
      "localStorage.setItem('quorel-language', arguments[0]); localStorage.setItem('quorel:theme', arguments[1]);",
      language, look);
    assert.equal(await openOverlayFromPage(driver, context), "ok");
    const overlay = await until(async () => {
      const all = await driver.getAllWindowHandles();
      return all.length === 2 && all.find((handle) => handle !== main);
    }, "the overlay window");
    await driver.switchTo().window(overlay);
    await until(async () => (await driver.executeScript(
      "return document.querySelector('.ov-status')?.dataset.status")) === "live", "the overlay to listen", 20000);
    await until(() => sound.recordingStreams() === 1, "the microphone to open");
    return main;
  };

  const bubbles = () => app.driver.executeScript(`
    return [...document.querySelectorAll('.ov-entry')].map((item) => ({
      speaker: item.className.includes('interviewer') ? 'interviewer' : 'candidate',
      dir: item.getAttribute('dir'),
      text: item.querySelector('.ov-bubble').textContent,
    }));`);

  // A screenshot shows the last painted frame, which may lag the page by a render or two.
  const screenshot = async (name) => {
    await app.driver.executeAsyncScript(
      "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));");
    await app.driver.sleep(300);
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
    await until(async () => (await bubbles()).length === 1, "the first bubble", 30000);
    assert.deepEqual(await bubbles(), [{ speaker: "interviewer", dir: "ltr", text: ENGLISH }]);
    await screenshot("overlay-live-en-light");
    await until(async () => (await storedLines(context.session_id)).length === 1, "the autosave", 10000);
    assert.deepEqual(await storedLines(context.session_id), [`[interviewer][EN] ${ENGLISH}`]);
    await closeOverlay(main, context);

    spoken = ARABIC;
    main = await openOverlay(context, "ar", "dark");
    assert.deepEqual(await bubbles(), [{ speaker: "interviewer", dir: "ltr", text: ENGLISH }]);
    sound.playPhrase();
    await until(async () => (await bubbles()).length === 2, "the second bubble", 30000);
    assert.deepEqual((await bubbles())[1], { speaker: "interviewer", dir: "rtl", text: ARABIC });
    assert.equal(await app.driver.executeScript("return document.querySelector('.ov-window').getAttribute('dir')"), "rtl");
    await screenshot("overlay-live-ar-dark");
    await until(async () => (await storedLines(context.session_id)).length === 2, "the autosave after the resume", 10000);
    assert.deepEqual(await storedLines(context.session_id),
      [`[interviewer][EN] ${ENGLISH}`, `[interviewer][AR] ${ARABIC}`]);
    await closeOverlay(main, context);
  });
});

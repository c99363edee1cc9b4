import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { after, before, describe, test } from "node:test";
import { By, Key, until as driverUntil } from "selenium-webdriver";
import { closeAll, invokeFromPage, patience, reloadIn, saveScreenshot, settle, showIn, switchToNewOverlay, until } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";
import { seedQaLeadCandidate, transcribedRound } from "./qa_lead_candidate.mjs";
import { startQuietSound } from "./quiet_sound.mjs";
import { keepFirstPage, nextSavedPdf, pdfText, savedPdfs } from "./saved_pdf.mjs";
import { withDownloadsInKernelFolder, withUnwritableDownloads } from "./unwritable_downloads.mjs";

describe("the report view of one round", () => {
  // The overlay suggests a question only while it listens.
  let sound;
  let app;
  let role;
  let candidate;
  let sessionId;
  const invoke = (command, args) => app.invoke(command, args);
  const ARABIC_ANSWER = "أعزل الاختبارات المتقطعة أولاً ثم أصلحها";

  before(async () => {
    sound = await startQuietSound();
    app = await launchAgainstFakeAiService({ env: sound.env });
    ({ role, candidate } = await seedQaLeadCandidate(invoke));
    // A round as the overlay leaves it: its lines tagged, the second question given no score.
    const lines = [
      "[interviewer][EN] How do you keep a suite of a thousand tests from flaking?",
      `[candidate][AR] ${ARABIC_ANSWER}`,
    ];
    ({ sessionId } = await transcribedRound(invoke, candidate.id, lines));
    await invoke("generate_interview_report", { sessionId: String(sessionId), transcript: lines.join("\n"), scores: [4, 0] });
  });
  after(() => closeAll(app, sound));

  const reportHash = () => `#/roles/${role.id}/candidates/${candidate.id}/sessions/${sessionId}/report`;
  const button = (label) => app.driver.findElement(By.xpath(`//button[normalize-space(.) = '${label}']`));
  const viewText = () => app.driver.executeScript("return document.querySelector('.quorel-report-view')?.innerText ?? ''");
  const showReport = (language = "en", look = "light", hash = reportHash()) =>
    showIn(app.driver, language, look, hash, ".quorel-report-view .quorel-report-scorecard");
  const moments = () =>
    app.driver.executeScript(
      `return [...document.querySelectorAll('.quorel-report-moment')].map((box) => ({
         caption: box.querySelector('.quorel-report-caption').textContent,
         text: box.querySelector('.quorel-report-text').textContent,
         dir: box.getAttribute('dir'),
         align: getComputedStyle(box).textAlign,
       }))`,
    );

  for (const language of ["en", "ar"]) {
    for (const look of ["light", "dark"]) {
      test(`shows the round's English and Arabic moments, page in ${language}, ${look}`, async () => {
        await showReport(language, look);
        const text = await viewText();
        assert.match(text, /Dana Li/);
        assert.match(text, /QA Lead/);
        assert.match(text, /INTERVIEW DATE/i);
        assert.deepEqual(await moments(), [
          { caption: "[EN] Moment 1", text: "How do you keep a suite of a thousand tests from flaking?", dir: "ltr", align: "left" },
          { caption: "[AR] Moment 2", text: ARABIC_ANSWER, dir: "rtl", align: "right" },
        ]);
        // The view is English and left to right whatever the page's language.
        assert.equal(await app.driver.executeScript("return document.querySelector('.quorel-report-view').dir"), "ltr");
        await saveScreenshot(app.driver, `report-view-${language}-${look}`);
        for (const [part, css] of [["moments", ".quorel-report-moments"], ["actions", "[aria-label='Actions']"]]) {
          await app.driver.executeScript(`document.querySelector(arguments[0]).scrollIntoView({ block: "center" })`, css);
          await saveScreenshot(app.driver, `report-view-${part}-${language}-${look}`);
        }
      });
    }
  }

  test("adds a custom score that the round keeps", async () => {
    await showReport();
    const label = await app.driver.findElement(By.css("input[aria-label='Custom category']"));
    await label.sendKeys("Leadership");
    const value = await app.driver.findElement(By.css("input[aria-label='Custom score']"));
    await value.clear();
    await value.sendKeys("3.5");
    await button("Add Score").click();
    await until(async () => /Leadership \(added by manager\)\s*3\.5\/5/.test(await viewText()), "the added score");
    const stored = await invoke("get_session_report", { roleId: role.id, candidateId: candidate.id, sessionId });
    assert.deepEqual(JSON.parse(stored.session.custom_category_scores_json), [{ label: "Leadership", score: 3.5 }]);
    await saveScreenshot(app.driver, "report-view-custom-score");
  });

  test("a round's questions show the scores the overlay gave them: a taken suggestion and an own question", async (t) => {
    if (Object.keys(sound.env).length === 0) return t.skip("no sound server could be started");
    const { driver } = app;
    const other = await invoke("create_candidate", {
      input: { role_id: role.id, name: "Omar Haddad", email: "", resume_text: "Payments.", resume_file_path: "" },
    });
    const context = await invoke("start_interview_session", { candidateId: other.id });
    const sessionId = context.session_id;
    const own = "Tell me about a release you stopped.";
    const text = (css) => driver.executeScript("return document.querySelector(arguments[0])?.textContent", css);
    const click = async (css) => (await driver.findElement(By.css(css))).click();
    const logged = (question, status) =>
      until(async () => (await invoke("list_question_history", { sessionId: String(sessionId) }))
        .find((entry) => entry.text === question && entry.status === status), `"${question}" logged as ${status}`);
    const scoreCurrentQuestion = async (stars, count) => {
      await (await driver.findElements(By.css(".bp-star")))[stars - 1].click();
      await click(".bp-submit .flow-confirm");
      await until(async () => (await invoke("get_session_rubric_scores", { sessionId })).length === count, `score ${count}`);
    };
    const main = await switchToNewOverlay(driver, context);
    let suggested;
    try {
      await until(() => driver.executeScript("return document.querySelector('.ov-status')?.dataset.status === 'live'"),
        "the overlay to listen");
      // A suggestion follows what was said.
      await driver.executeScript("window.__QUOREL_DELIVER__('transcription-result', arguments[0])", "Tell me about flaky tests.");
      await until(async () => (await driver.findElements(By.css(".ov-entry"))).length === 1, "the line heard");
      await (await driver.findElement(By.xpath("//div[@class='ov-actions']/button[starts-with(normalize-space(.), '💡')]"))).click();
      const askThis = await driver.wait(driverUntil.elementLocated(By.css(".qc-actions .flow-confirm")), patience);
      const question = await text(".qc-question");
      await askThis.click();
      suggested = await logged(question, "asked");
      await (await driver.findElement(By.xpath("//div[@class='ov-actions']/button[starts-with(normalize-space(.), '⭐')]"))).click();
      await scoreCurrentQuestion(4, 1);
      await (await driver.findElement(By.css(".oq-input"))).sendKeys(own, Key.ENTER);
      await logged(own, "custom");
      await scoreCurrentQuestion(2, 2);
    } finally {
      await driver.switchTo().window(main);
      await invokeFromPage(driver, "close_interview_overlay", { reportId: null });
      await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
    }

    await showReport("en", "dark", `#/roles/${role.id}/candidates/${other.id}/sessions/${sessionId}/report`);
    const rows = () => driver.executeScript(
      "return [...document.querySelectorAll('.quorel-report-question')].map((row) => [...row.children].map((part) => part.textContent))");
    const category = suggested.category ? ` (${suggested.category})` : "";
    assert.deepEqual(await rows(), [
      [`Q1: ${suggested.text}${category}`, "4/5"],
      [`Q2: ${own} ← gap area`, "2/5"],
    ]);
    await driver.executeScript("document.querySelector('.quorel-report-questions').scrollIntoView({ block: 'center' })");
    await settle(driver);
    await saveScreenshot(driver, "report-view-question-scores");
  });

  test("a prepared question scored first and an own question scored after it both show in the round's report", async () => {
    const { driver } = app;
    const other = await invoke("create_candidate", {
      input: { role_id: role.id, name: "Rami Saad", email: "", resume_text: "Release engineering.", resume_file_path: "" },
    });
    const context = await invoke("start_interview_session", { candidateId: other.id });
    const sessionId = context.session_id;
    const prepared = context.questions[0].text_en;
    const own = "Tell me about a release you stopped.";
    const ratings = async () =>
      (await invoke("get_session_rubric_scores", { sessionId })).map((rating) => [rating.question_text, rating.score]);
    const clickAction = async (symbol) => (await driver.findElement(
      By.xpath(`//div[@class='ov-actions']/button[starts-with(normalize-space(.), '${symbol}')]`))).click();
    const scoreCurrentQuestion = async (stars, count) => {
      await (await driver.findElements(By.css(".bp-star")))[stars - 1].click();
      await (await driver.findElement(By.css(".bp-submit .flow-confirm"))).click();
      await until(async () => (await ratings()).length === count, `score ${count} saved`);
    };
    const main = await switchToNewOverlay(driver, context);
    await until(async () => (await driver.executeScript("return document.querySelector('.qc-question')?.textContent")) === prepared,
      "the first prepared question on the card");
    await clickAction("⭐");
    await scoreCurrentQuestion(4, 1);
    await (await driver.findElement(By.css(".oq-input"))).sendKeys(own, Key.ENTER);
    await until(async () => (await invoke("list_question_history", { sessionId: String(sessionId) }))
      .some((entry) => entry.text === own && entry.status === "custom"), "the own question logged");
    await scoreCurrentQuestion(2, 2);
    await clickAction("⏹");
    await driver.switchTo().window(main);
    await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");

    const rows = () => driver.executeScript(
      "return [...document.querySelectorAll('.quorel-report-question')].map((row) => [...row.children].map((part) => part.textContent))");
    for (const [language, look] of ["en", "ar"].flatMap((language) => ["light", "dark"].map((look) => [language, look]))) {
      await showReport(language, look, `#/roles/${role.id}/candidates/${other.id}/sessions/${sessionId}/report`);
      assert.deepEqual(await rows(), [
        [`Q1: ${prepared}`, "4/5"],
        [`Q2: ${own} ← gap area`, "2/5"],
      ]);
      await driver.executeScript("document.querySelector('.quorel-report-questions').scrollIntoView({ block: 'center' })");
      await settle(driver);
      await saveScreenshot(driver, `report-view-prepared-and-own-question-${language}-${look}`);
    }

    // Each score stays with its question: the prepared question's in its place, the own question's in the ratings.
    const round = await invoke("get_session", { sessionId });
    assert.equal(round.status, "completed");
    const stored = JSON.parse(round.final_scores_json).interviewer_question_scores;
    assert.deepEqual(stored, context.questions.map((_, index) => (index === 0 ? 4 : 0)));
    assert.deepEqual(JSON.parse(round.report_json).final_scores.interviewer_question_scores, stored);
    assert.deepEqual(await ratings(), [[prepared, 4], [own, 2]]);
  });

  const exportOutcome = () =>
    app.driver.executeScript(
      `return [...document.querySelectorAll('.quorel-report-toast, .quorel-report-error')].map((e) => e.textContent).join('|')`,
    );

  for (const [language, look] of [["en", "light"], ["ar", "dark"]]) {
    test(`an export whose file cannot be saved says why and never that it was downloaded (${language}, ${look})`, async () => {
      const savedBefore = savedPdfs(app).length;
      await showReport(language, look);
      await withUnwritableDownloads(app.home, async () => {
        await button("Export PDF").click();
        const outcome = await until(async () => (await exportOutcome()) || null, "the export's outcome");
        assert.match(outcome, /^PDF export failed: Failed to locate Downloads: .+$/);
        await app.driver.executeScript("document.querySelector('.quorel-report-error').scrollIntoView({ block: 'center' })");
        await saveScreenshot(app.driver, `report-view-export-failed-${language}-${look}`);
        assert.equal(await exportOutcome(), outcome);
      });
      assert.equal(savedPdfs(app).length, savedBefore);
    });
  }

  // A folder that is found but takes no file: the file the shell makes
  // before the engine writes is refused with the system's reason.
  test("an export into a folder that takes no file says why and leaves no file behind", async () => {
    const savedBefore = savedPdfs(app).length;
    await showReport();
    const left = await withDownloadsInKernelFolder(app.home, async () => {
      await button("Export PDF").click();
      const outcome = await until(async () => (await exportOutcome()) || null, "the export's outcome");
      assert.match(outcome, /^PDF export failed: Failed to create \/.+\.pdf: Permission denied$/);
    });
    assert.deepEqual(left, []);
    assert.equal(savedPdfs(app).length, savedBefore);
  });

  test("the board's PDF opens the latest report and exports it once", async () => {
    const savedBefore = savedPdfs(app).length;
    await reloadIn(app.driver, "en", "light", `#/roles/${role.id}`);
    const pdf = await app.driver.wait(
      driverUntil.elementLocated(
        By.xpath(`//*[contains(@class,'quorel-pipeline-card')][@data-candidate-id='${candidate.id}']//button[normalize-space(.)='PDF']`),
      ),
      patience,
    );
    await pdf.click();
    await until(async () => (await app.driver.getCurrentUrl()).endsWith(`#/roles/${role.id}/candidates/${candidate.id}/report`), "the report route");
    assert.equal(await until(async () => (await exportOutcome()) || null, "the export's outcome"), "Report downloaded");
    // The toast tells of a file that is already there.
    assert.equal(savedPdfs(app).length, savedBefore + 1);
    assert.ok(existsSync(savedPdfs(app).at(-1)));
    assert.equal(await app.driver.executeScript("return sessionStorage.getItem('quorel:auto-export-report')"), null);
    const saved = await nextSavedPdf(app, savedBefore);
    const text = pdfText(saved);
    for (const expected of ["Dana Li", "QA Lead", "INTERVIEW ASSESSMENT REPORT", "Page 1 of"]) {
      assert.ok(text.includes(expected), `the PDF holds "${expected}"`);
    }
    keepFirstPage(saved, "report-view-pdf");
    // Opening the same report again exports nothing.
    await showReport("en", "light", `#/roles/${role.id}/candidates/${candidate.id}/report`);
    await app.driver.sleep(1000);
    assert.equal(await exportOutcome(), "");
    assert.equal(savedPdfs(app).length, savedBefore + 1);
  });
});

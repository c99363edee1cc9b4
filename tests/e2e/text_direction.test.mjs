// Text in two languages on pages in two languages: what people and the AI
// wrote reads line by line in its own direction, the page's fixed English
// sentences keep their full stop at their end on an Arabic page, and an
// Arabic page writes a score's scale in Arabic digits too. Measured where the
// application draws it, in both languages and both looks.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By, until as driverUntil } from "selenium-webdriver";
import { LOOKS, invokeFromPage, patience, restPointer, saveScreenshot, settle, showIn, switchToNewOverlay, until } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";
import { seedQaLeadCandidate, transcribedRound } from "./qa_lead_candidate.mjs";
import { misplacedSentenceEnds, percentSignSides, readInOrder, wordCentres } from "./reading_order.mjs";

const ARABIC_SUMMARY_LINE = "يعرف كيف يحافظ على موثوقية الاختبارات.";
const ENGLISH_RESUME_LINE = "Ten years of Playwright suites.";
// An answer that switches language mid-sentence, and its words in reading order.
const SWITCHED_LINE = "نعيد المحاولة بمفتاح idempotency نفسه، ثم نراجع السجل.";
const SWITCHED_WORDS = ["نعيد", "idempotency", "السجل"];
// One that starts in English.
const SWITCHED_FROM_ENGLISH = "Let's retry with the same مفتاح idempotency key.";
const FROM_ENGLISH_WORDS = ["Let's", "مفتاح", "key"];
// A suggestion's focus area and pacing, and their words in reading order:
// right to left by their words, left to right by their first letter.
const FOCUS_AREA = "Kafka والتخزين المؤقت الموزع";
const FOCUS_AREA_WORDS = ["Kafka", "والتخزين", "الموزع"];
const PACING = "Q&A بعد خمس دقائق من الآن";
const PACING_WORDS = ["Q&A", "بعد", "الآن"];
const where = (centres) => centres.map(({ x, y }) => `(${Math.round(x)}, ${Math.round(y)})`).join(", ");

describe("text in its own direction, and scores in the page's digits", () => {
  let app;
  let role;
  let candidate;
  let sessionId;
  const invoke = (command, args) => app.invoke(command, args);

  before(async () => {
    app = await launchAgainstFakeAiService({
      changes: {
        report: { rationale: `Knows how to keep a suite trustworthy.\n${ARABIC_SUMMARY_LINE}` },
        nextQuestion: {
          rationale: "السيرة تذكر عشر سنوات دون معدل للتعثر.",
          current_topic: "الاختبارات المتقطعة",
          focus_area: FOCUS_AREA,
          pacing_note: PACING,
        },
      },
    });
    ({ role, candidate } = await seedQaLeadCandidate(invoke, {
      resume_file_path: "",
      resume_text: `سيرة ذاتية مختصرة.\n${ENGLISH_RESUME_LINE}\nLed a team of four testers.`,
    }));
    await invoke("analyze_resume", { candidateId: String(candidate.id) });
    let lines;
    ({ sessionId, lines } = await transcribedRound(invoke, candidate.id));
    // The list's latest score is the mean of the round's rubric scores.
    for (const [question, score] of [["Tell me about flaky tests.", 4], ["How do you plan a release?", 5]]) {
      await invoke("save_rubric_score", { sessionId, questionText: question, category: "Technical", score });
    }
    await invoke("generate_interview_report", { sessionId: String(sessionId), transcript: lines.join("\n"), scores: [4, 3] });
  });
  after(async () => {
    await app?.close();
  });

  const find = (css) => app.driver.wait(driverUntil.elementLocated(By.css(css)), patience);
  const show = (language, look, hash, ready) => showIn(app.driver, language, look, hash, ready);
  const scrollTo = (css) =>
    app.driver.executeScript("document.querySelector(arguments[0]).scrollIntoView({ block: 'center' })", css);
  const settleAndSave = async (name) => {
    await settle(app.driver);
    await saveScreenshot(app.driver, name);
  };
  // The computed direction of the run that holds exactly `text` under `css`.
  const directionOf = (css, text) =>
    app.driver.executeScript(
      `const walker = document.createTreeWalker(document.querySelector(arguments[0]), NodeFilter.SHOW_TEXT);
       for (let node = walker.nextNode(); node; node = walker.nextNode()) {
         if (node.data === arguments[1]) return getComputedStyle(node.parentElement).direction;
       }
       return null;`,
      css,
      text,
    );
  const textOf = (css) => app.driver.executeScript("return document.querySelector(arguments[0])?.textContent ?? ''", css);

  for (const [language, look] of LOOKS) {
    test(`the report view, the profile and the full report, page in ${language}, ${look}`, async () => {
      await show(language, look, `#/roles/${role.id}/candidates/${candidate.id}/sessions/${sessionId}/report`,
        ".quorel-report-view .quorel-report-scorecard");
      assert.equal(await directionOf("[aria-label='AI Summary']", ARABIC_SUMMARY_LINE), "rtl");
      assert.deepEqual(await misplacedSentenceEnds(app.driver, ".quorel-report-view"), []);
      await scrollTo("[aria-label='AI Summary']");
      await settleAndSave(`text-direction-report-summary-${language}-${look}`);

      await show(language, look, `#/roles/${role.id}/candidates/${candidate.id}/profile`, ".quorel-cprofile-view .quorel-round");
      assert.equal(await directionOf(".quorel-resume-text", ENGLISH_RESUME_LINE), "ltr");
      assert.equal(await directionOf(".quorel-round", ARABIC_SUMMARY_LINE), "rtl");
      assert.deepEqual(await misplacedSentenceEnds(app.driver, ".quorel-cprofile-view"), []);
      const score = await textOf(".quorel-round__verdict .quorel-cprofile-chip");
      assert.equal(score, language === "ar" ? "الدرجة ٤٫٠/٥" : "Score 4.0/5");
      await scrollTo(".quorel-resume-text");
      await settleAndSave(`text-direction-profile-resume-${language}-${look}`);
      await scrollTo(".quorel-round");
      await settleAndSave(`text-direction-profile-round-${language}-${look}`);

      await app.driver.findElement(By.css(".quorel-full-report-button")).click();
      await until(async () => (await textOf(".quorel-full-report")).includes("Strong tester across both rounds."),
        "the compiled report");
      await restPointer(app.driver);
      assert.deepEqual(await misplacedSentenceEnds(app.driver, ".quorel-full-report"), []);
      assert.match(await textOf(".quorel-full-report__round"), language === "ar" ? /٤٫٠\/٥/ : /4\.0\/5/);
      await app.driver.executeScript(
        "document.querySelector('.quorel-full-report__round').scrollIntoView({ block: 'center' })");
      await settleAndSave(`text-direction-full-report-rounds-${language}-${look}`);
    });
  }

  for (const [language, look] of LOOKS) {
    test(`a moment that switches language reads in the direction of its words, its caption left to right, page in ${language}, ${look}`, async () => {
      // A role of its own, so that the lists of the QA Lead role stay as the other tests expect them.
      const otherRole = await invoke("create_role", {
        input: { title: `Payments ${language} ${look}`, seniority: "Senior", jd_text: "Run payments.", primary_language: "en" },
      });
      const other = await invoke("create_candidate", {
        input: { role_id: otherRole.id, name: "Huda", email: "", resume_text: "", resume_file_path: "" },
      });
      const { sessionId: round } = await transcribedRound(invoke, other.id,
        ["[interviewer][EN] What if the payment call times out?", `[candidate][AR/EN] ${SWITCHED_LINE}`]);
      await show(language, look, `#/roles/${otherRole.id}/candidates/${other.id}/sessions/${round}/report`,
        ".quorel-report-moment[data-language='mixed']");
      const moment = ".quorel-report-moment[data-language='mixed']";
      const centres = await wordCentres(app.driver, `${moment} .quorel-report-text`, SWITCHED_WORDS);
      assert.ok(readInOrder(centres, "rtl"), `the moment draws ${SWITCHED_WORDS.join(", ")} at ${where(centres)}`);
      const caption = await wordCentres(app.driver, `${moment} .quorel-report-caption`, ["[AR/EN]", "Moment"]);
      assert.ok(caption[0].x < caption[1].x, `the caption draws its tag and "Moment" at ${where(caption)}`);
      assert.equal(await app.driver.executeScript(
        "return getComputedStyle(document.querySelector(arguments[0])).direction", moment), "ltr", "the box stays left to right");
      await scrollTo(".quorel-report-moments");
      await settleAndSave(`text-direction-report-switched-moment-${language}-${look}`);
    });
  }

  for (const [language, look] of LOOKS) {
    test(`the board and the list write scores in the page's digits, page in ${language}, ${look}`, async () => {
      await show(language, look, `#/roles/${role.id}`, `.quorel-candidate-card`);
      const scale = language === "ar" ? "/٥" : "/5";
      await until(async () => (await textOf(".quorel-candidate-card dl")).includes(scale), "the list's score");
      const board = await textOf(`.quorel-pipeline-card[data-candidate-id='${candidate.id}']`);
      assert.ok(board.includes(scale), `the board's card reads "${board}"`);
      assert.ok(!(await textOf(".quorel-role-view")).includes(language === "ar" ? "/5" : "/٥"));
      await scrollTo(".quorel-pipeline-board");
      await settleAndSave(`text-direction-board-${language}-${look}`);
      await scrollTo(".quorel-candidate-card");
      await settleAndSave(`text-direction-list-${language}-${look}`);
    });
  }

  for (const [language, look] of LOOKS) {
    test(`a percentage's sign stands on the same side of its number in every view, page in ${language}, ${look}`, async () => {
      // Where the number rule puts it: after the number, so on its left in Arabic.
      const side = language === "ar" ? "left" : "right";
      const signsIn = async (css, view) => {
        const signs = await percentSignSides(app.driver, css);
        assert.ok(signs.length > 0, `${view} shows a percentage`);
        assert.deepEqual(signs.filter((sign) => sign.side !== side), [], `${view}: every sign on the ${side}`);
      };
      await show(language, look, `#/roles/${role.id}/candidates/${candidate.id}/profile`, ".quorel-match-card__figure");
      await signsIn(".quorel-match-card", "the profile's match card");
      await scrollTo(".quorel-match-card");
      await settleAndSave(`percent-profile-match-${language}-${look}`);
      await signsIn(".quorel-analysis-chip", "the expert analysis's evidence");
      await scrollTo(".quorel-analysis-item");
      await settleAndSave(`percent-profile-evidence-${language}-${look}`);

      await show(language, look, `#/roles/${role.id}`, ".quorel-candidate-card");
      await signsIn(".quorel-role-view", "the role view");
      await scrollTo(".quorel-candidate-card");
      await settleAndSave(`percent-candidate-card-${language}-${look}`);

      await app.driver.findElement(By.xpath("//div[contains(@class, 'quorel-role-action-bar')]/button[1]")).click();
      await find(".quorel-role-report__candidate");
      await restPointer(app.driver);
      await signsIn("[role='dialog']", "the hiring report");
      await settleAndSave(`percent-hiring-report-${language}-${look}`);
    });
  }

  for (const [language, look] of LOOKS) {
    test(`English sentences of empty places keep their full stop at their end, page in ${language}, ${look}`, async () => {
      const bare = await invoke("create_candidate", {
        input: { role_id: role.id, name: `Noor ${language} ${look}`, email: "", resume_text: "", resume_file_path: "" },
      });
      await show(language, look, `#/roles/${role.id}/candidates/${bare.id}/profile`, ".quorel-cprofile-view .quorel-analysis-pending");
      await until(async () => (await textOf(".quorel-cprofile-view")).includes("No interview sessions yet."), "the empty history");
      assert.deepEqual(await misplacedSentenceEnds(app.driver, ".quorel-cprofile-view"), []);
      await scrollTo(".quorel-analysis-pending");
      await settleAndSave(`text-direction-profile-empty-${language}-${look}`);

      await show(language, look, `#/roles/${role.id}`, ".quorel-candidate-card");
      await app.driver.findElement(By.xpath("//div[contains(@class,'quorel-candidate-list__tabs')]/button[3]")).click();
      await until(async () => (await textOf(".quorel-candidate-list")).includes("No candidates match this filter."), "the empty tab");
      assert.deepEqual(await misplacedSentenceEnds(app.driver, ".quorel-candidate-list"), []);
      await scrollTo(".quorel-candidate-list");
      await settleAndSave(`text-direction-list-empty-${language}-${look}`);
    });
  }

  for (const [language, look] of LOOKS) {
    test(`the overlay's notes and suggestion, page in ${language}, ${look}`, async () => {
      const { driver } = app;
      const other = await invoke("create_candidate", {
        input: { role_id: role.id, name: `Sam ${language} ${look}`, email: "", resume_text: "Payments.", resume_file_path: "" },
      });
      const context = await invoke("start_interview_session", { candidateId: other.id });
      await driver.executeScript(
        "localStorage.setItem('quorel-language', arguments[0]); localStorage.setItem('quorel:theme', arguments[1]);",
        language, look);
      const main = await switchToNewOverlay(driver, context);
      const showNotes = () => driver.executeScript("document.querySelector('.np-panel').scrollIntoView({ block: 'end' })");
      try {
        await until(async () => (await driver.executeScript(
          "return document.getElementById('overlay-title')?.textContent")) === `${other.name} · QA Lead`, "the round's context");
        await driver.findElement(By.css(".ov-tabs button")).click();
        await driver.wait(driverUntil.elementLocated(By.css(".np-empty")), patience);
        assert.deepEqual(await misplacedSentenceEnds(driver, ".np-panel"), []);
        await showNotes();
        await settleAndSave(`text-direction-overlay-notes-empty-${language}-${look}`);

        const input = await driver.findElement(By.css("input[aria-label='Manual note']"));
        for (const note of ["يتردد في التخزين المؤقت.", "Quarantines flaky tests first."]) {
          await input.sendKeys(note);
          await driver.findElement(By.css(".np-add button")).click();
        }
        await until(async () => (await driver.findElements(By.css(".np-note"))).length === 2, "the two notes");
        assert.deepEqual(await misplacedSentenceEnds(driver, ".np-panel"), []);
        await showNotes();
        await settleAndSave(`text-direction-overlay-notes-${language}-${look}`);

        // A line heard as the core would hand it over, then Control+S, which asks
        // for a suggestion even while the button waits for the microphone.
        await driver.executeScript("window.__QUOREL_DELIVER__('transcription-result', arguments[0])",
          "I quarantine flaky tests before I fix them.");
        await driver.wait(driverUntil.elementLocated(By.css(".ov-entry")), patience);
        for (const [line, words, direction, count] of [
          [SWITCHED_LINE, SWITCHED_WORDS, "rtl", 2],
          [SWITCHED_FROM_ENGLISH, FROM_ENGLISH_WORDS, "ltr", 3],
        ]) {
          await driver.executeScript("window.__QUOREL_DELIVER__('transcription-result', arguments[0])", line);
          await until(async () => (await driver.findElements(By.css(".ov-entry"))).length === count, "the switched line");
          const bubble = await wordCentres(driver, ".ov-entry:last-child .ov-bubble", words);
          assert.ok(readInOrder(bubble, direction), `the bubble draws ${words.join(", ")} at ${where(bubble)}`);
        }
        await driver.executeScript("document.querySelector('.ov-entry:last-child').scrollIntoView({ block: 'center' })");
        await settleAndSave(`text-direction-overlay-switched-line-${language}-${look}`);
        await driver.executeScript(
          "window.dispatchEvent(new KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true }))");
        await driver.wait(driverUntil.elementLocated(By.css(".qc-rationale")), patience);
        assert.deepEqual(await misplacedSentenceEnds(driver, ".qc-card"), []);
        assert.equal(await directionOf(".qc-card", "السيرة تذكر عشر سنوات دون معدل للتعثر."), "rtl");
        for (const [css, words] of [[".flow-focus-chip", FOCUS_AREA_WORDS], [".qc-pacing", PACING_WORDS]]) {
          const centres = await wordCentres(driver, css, words);
          assert.ok(readInOrder(centres, "rtl"), `${css} draws ${words.join(", ")} at ${where(centres)}`);
        }
        await driver.executeScript("document.querySelector('.qc-card').scrollIntoView({ block: 'start' })");
        await settleAndSave(`text-direction-overlay-suggestion-${language}-${look}`);
      } finally {
        await driver.switchTo().window(main);
        await invokeFromPage(driver, "close_interview_overlay", { reportId: null });
        await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
      }
    });
  }
});

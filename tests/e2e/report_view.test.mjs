import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By, until as driverUntil } from "selenium-webdriver";
import { patience, reloadIn, saveScreenshot, showIn, until } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";
import { seedQaLeadCandidate, transcribedRound } from "./qa_lead_candidate.mjs";
import { keepFirstPage, nextSavedPdf, pdfText, savedPdfs } from "./saved_pdf.mjs";

describe("the report view of one round", () => {
  let app;
  let role;
  let candidate;
  let sessionId;
  const invoke = (command, args) => app.invoke(command, args);
  const ARABIC_ANSWER = "أعزل الاختبارات المتقطعة أولاً ثم أصلحها";

  before(async () => {
    app = await launchAgainstFakeAiService();
    ({ role, candidate } = await seedQaLeadCandidate(invoke));
    // A round as the overlay leaves it: its lines tagged, the second question given no score.
    const lines = [
      "[interviewer][EN] How do you keep a suite of a thousand tests from flaking?",
      `[candidate][AR] ${ARABIC_ANSWER}`,
    ];
    ({ sessionId } = await transcribedRound(invoke, candidate.id, lines));
    await invoke("generate_interview_report", { sessionId: String(sessionId), transcript: lines.join("\n"), scores: [4, 0] });
  });
  after(async () => {
    await app?.close();
  });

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
    const outcome = () =>
      app.driver.executeScript(
        `return [...document.querySelectorAll('.quorel-report-toast, .quorel-report-error')].map((e) => e.textContent).join('|')`,
      );
    assert.equal(await until(async () => (await outcome()) || null, "the export's outcome"), "Report downloaded");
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
    assert.equal(await outcome(), "");
    assert.equal(savedPdfs(app).length, savedBefore + 1);
  });
});

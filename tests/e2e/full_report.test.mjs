import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { after, before, describe, test } from "node:test";
import { By, until as driverUntil } from "selenium-webdriver";
import { LOOKS, patience, reloadIn, restPointer, saveScreenshot, settle, until } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";
import { keepFirstPage, keepPage, nextSavedPdf, pdfImages, pdfPageWords, pdfText, savedPdfs } from "./saved_pdf.mjs";
import { withDownloadsInKernelFolder, withUnwritableDownloads } from "./unwritable_downloads.mjs";

describe("the full interview report of a candidate", () => {
  let app;
  let role;
  let candidate;
  const invoke = (command, args) => app.invoke(command, args);

  // A round that ran and was reported on, as the overlay leaves it.
  async function reportedRound(lines) {
    const context = await invoke("start_interview_session", { candidateId: candidate.id });
    await invoke("update_session_transcript", { input: { session_id: context.session_id, transcripts: lines } });
    await invoke("generate_interview_report", {
      sessionId: String(context.session_id), transcript: lines.join("\n"), scores: [4, 3],
    });
  }

  before(async () => {
    app = await launchAgainstFakeAiService();
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    role = await invoke("create_role", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "en" },
    });
    candidate = await invoke("create_candidate", {
      input: { role_id: role.id, name: "Dana Li", email: "dana@example.com",
               resume_text: "Ten years of Playwright suites.", resume_file_path: "" },
    });
    await reportedRound(["Interviewer: Tell me about flaky tests.", "Candidate: I quarantine them first."]);
    await reportedRound(["Interviewer: How do you plan a release?", "Candidate: Risk first, then coverage."]);
  });
  after(async () => {
    await app?.close();
  });

  const reportPrompts = () =>
    app.service.requests
      .map((request) => JSON.parse(request.body).messages.at(-1).content)
      .filter((prompt) => prompt.includes("Compile a hiring-panel report for"));
  const textOf = (css) =>
    app.driver.executeScript("return document.querySelector(arguments[0])?.innerText ?? ''", css);
  const clickButton = (scope, label) =>
    app.driver.findElement(By.xpath(`//*[contains(@class, '${scope}')]//button[normalize-space(.) = '${label}']`)).click();

  async function showButton(language, look) {
    await reloadIn(app.driver, language, look, `#/roles/${role.id}/candidates/${candidate.id}/profile`);
    await app.driver.wait(driverUntil.elementLocated(By.css(".quorel-full-report-button")), patience);
  }

  async function openReport() {
    await app.driver.findElement(By.css(".quorel-full-report-button")).click();
    await until(async () => (await textOf(".quorel-full-report")).includes("Strong tester across both rounds."),
      "the compiled report");
    await restPointer(app.driver);
  }

  test("compiled in Arabic, downloaded in English after a second request that the open dialog then shows", async () => {
    const before = reportPrompts().length;
    const savedBefore = savedPdfs(app).length;
    await showButton("ar", "light");
    await openReport();
    assert.match(await textOf(".quorel-full-report"), /Dana Li · QA Lead · ٢ جولات/);
    assert.match(await textOf(".quorel-full-report"), /يعزل الاختبارات غير المستقرة/);
    assert.equal(reportPrompts().length, before + 1);
    assert.match(reportPrompts().at(-1), /^Write every narrative field in Arabic\./);

    await clickButton("quorel-full-report", "تنزيل");
    await app.driver.wait(driverUntil.elementLocated(By.css(".quorel-report-language")), patience);
    await clickButton("quorel-report-language", "English");
    await until(async () => reportPrompts().length === before + 2, "the English report");
    assert.match(reportPrompts().at(-1), /^Write every narrative field in English\./);
    await until(async () => (await textOf(".quorel-full-report")).includes("Quarantines flaky tests"),
      "the English report in the open dialog");

    // The export runs with the English report, then closes the language dialog alone.
    await until(async () => (await textOf(".quorel-toast")) === "تم تنزيل التقرير", "the download's toast");
    // The toast tells of a file that is already there.
    assert.equal(savedPdfs(app).length, savedBefore + 1);
    const saved = savedPdfs(app).at(-1);
    assert.ok(existsSync(saved));
    assert.equal((await app.driver.findElements(By.css(".quorel-report-language"))).length, 0);
    assert.equal((await app.driver.findElements(By.css(".quorel-full-report"))).length, 1);
    const text = pdfText(saved);
    for (const expected of ["Dana Li", "INTERVIEW ASSESSMENT REPORT", "Page 1 of", "Quarantines flaky tests"]) {
      assert.ok(text.includes(expected), `the PDF holds "${expected}"`);
    }
    assert.deepEqual(pdfImages(saved), [], "an English report draws no Arabic lines");
    keepFirstPage(saved, "full-report-pdf-en");
    assert.equal(savedPdfs(app).length, savedBefore + 1);
  });

  test("compiled and downloaded in Arabic with one request, its Arabic lines drawn as pictures", async () => {
    const before = reportPrompts().length;
    const savedBefore = savedPdfs(app).length;
    await showButton("ar", "light");
    await openReport();
    await clickButton("quorel-full-report", "تنزيل");
    await app.driver.wait(driverUntil.elementLocated(By.css(".quorel-report-language")), patience);
    await clickButton("quorel-report-language", "العربية");
    const saved = await nextSavedPdf(app, savedBefore);
    assert.equal(reportPrompts().length, before + 1);
    assert.match(pdfText(saved), /Dana Li/);
    // The Arabic lines are pictures in each place the report shows them: the
    // recommendation under the summary and the detail among the strengths on
    // page 2, the recommendation as the decision alignment and the detail
    // among the standout strengths on page 5.
    const pictures = pdfImages(saved).filter((picture) => picture.type === "image");
    assert.deepEqual(pictures.map((picture) => picture.page), [2, 2, 5, 5]);
    // The alignment's English label stays text, on the left, before its Arabic value.
    const label = pdfPageWords(saved)[4].filter(({ word }) => ["Decision", "Alignment:"].includes(word));
    assert.deepEqual(label.map(({ word }) => word), ["Decision", "Alignment:"]);
    assert.ok(Math.abs(label[0].left - 18) < 1, `the label starts ${label[0].left} mm from the page's left edge`);
    keepFirstPage(saved, "full-report-pdf-ar");
    keepPage(saved, "full-report-pdf-ar-consolidated", 5, 100);
  });

  for (const [language, look, download, english] of [["en", "light", "Download", "English"], ["ar", "dark", "تنزيل", "English"]]) {
    test(`a download whose file cannot be saved says why and never that it was downloaded (${language}, ${look})`, async () => {
      const savedBefore = savedPdfs(app).length;
      await showButton(language, look);
      await openReport();
      await withUnwritableDownloads(app.home, async () => {
        await clickButton("quorel-full-report", download);
        await app.driver.wait(driverUntil.elementLocated(By.css(".quorel-report-language")), patience);
        await clickButton("quorel-report-language", english);
        const outcome = await until(async () =>
          (await textOf(".quorel-toast")) || (await textOf(".quorel-report-language .quorel-error-line")) || null,
        "the download's outcome");
        assert.match(outcome, /^Failed to locate Downloads: .+$/);
        await restPointer(app.driver);
        await saveScreenshot(app.driver, `full-report-download-failed-${language}-${look}`);
        assert.equal(await textOf(".quorel-toast"), "");
      });
      assert.equal(savedPdfs(app).length, savedBefore);
    });
  }

  test("a refusal that names a long path wraps inside the language dialog of a narrow window, in every look", async () => {
    const { driver } = app;
    // The refusal names the file that could not be made: its path holds no
    // space and, in this folder's name, no hyphen at which a line may break.
    const folder = "interview_reports_of_the_hiring_panel_for_the_qa_lead_role_kept_apart_from_every_other_download";
    const wide = await driver.manage().window().getRect();
    try {
      await driver.manage().window().setRect({ width: 900, height: wide.height });
      await until(async () => (await driver.executeScript("return window.innerWidth")) <= 900, "the narrow window");
      for (const [language, look] of LOOKS) {
        await showButton(language, look);
        await openReport();
        await withDownloadsInKernelFolder(app.home, async () => {
          await clickButton("quorel-full-report", language === "ar" ? "تنزيل" : "Download");
          await app.driver.wait(driverUntil.elementLocated(By.css(".quorel-report-language")), patience);
          await clickButton("quorel-report-language", "English");
          const refusal = await until(async () => (await textOf(".quorel-report-language .quorel-error-line")) || null,
            "the refusal in the language dialog");
          assert.ok(refusal.includes(`/${folder}/`), refusal);
          const overflow = await driver.executeScript(`
            const card = document.querySelector(".quorel-report-language");
            const line = card.querySelector(".quorel-error-line");
            return { card: card.scrollWidth - card.clientWidth, line: line.scrollWidth - line.clientWidth };`);
          assert.deepEqual(overflow, { card: 0, line: 0 }, `${language} ${look}: the refusal stays inside the dialog`);
          await restPointer(driver);
          await settle(driver);
          await saveScreenshot(driver, `full-report-language-long-refusal-${language}-${look}`);
        }, { name: folder });
      }
    } finally {
      await driver.manage().window().setRect({ width: wide.width, height: wide.height });
    }
  });

  test("the Arabic subtitle keeps the number of rounds on the line of its noun, however narrow", async () => {
    await showButton("ar", "light");
    await openReport();
    // Narrows the subtitle pixel by pixel and answers the widths at which "٢" and "جولات" stand on different lines.
    const splitAt = await app.driver.executeScript(`
      const subtitle = document.querySelector(".quorel-full-report .quorel-dialog__heading p");
      const text = [...subtitle.childNodes].map((node) => node.textContent).join("");
      if (!text.includes("٢ جولات")) throw new Error("the subtitle reads " + JSON.stringify(text));
      const walker = document.createTreeWalker(subtitle, NodeFilter.SHOW_TEXT);
      const places = [];
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        for (let at = 0; at < node.data.length; at++) places.push([node, at]);
      }
      const whole = places.map(([node, at]) => node.data[at]).join("");
      const top = (index) => {
        const [node, at] = places[index];
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + 1);
        return range.getBoundingClientRect().top;
      };
      const count = whole.indexOf("٢ جولات");
      const natural = subtitle.getBoundingClientRect().width;
      const split = [];
      for (let width = Math.ceil(natural); width >= 60; width -= 1) {
        subtitle.style.width = width + "px";
        if (Math.abs(top(count) - top(count + 2)) > 2) split.push(width);
      }
      subtitle.style.width = "";
      return split;`);
    assert.deepEqual(splitAt, [], "the count is never parted from its noun");
    await saveScreenshot(app.driver, "full-report-subtitle-ar");
  });

  for (const language of ["en", "ar"]) {
    for (const look of ["light", "dark"]) {
      test(`the report and language dialogs in ${language}, ${look}`, async () => {
        await showButton(language, look);
        await app.driver.executeScript(
          "document.querySelector('.quorel-full-report-button').scrollIntoView({ block: 'center' })");
        await restPointer(app.driver);
        await saveScreenshot(app.driver, `full-report-button-${language}-${look}`);
        await openReport();
        await saveScreenshot(app.driver, `full-report-${language}-${look}`);
        await app.driver.executeScript(
          "document.querySelector('.quorel-full-report__round').scrollIntoView({ block: 'center' })");
        await settle(app.driver);
        await saveScreenshot(app.driver, `full-report-rounds-${language}-${look}`);
        await clickButton("quorel-full-report", language === "ar" ? "تنزيل" : "Download");
        await app.driver.wait(driverUntil.elementLocated(By.css(".quorel-report-language")), patience);
        await settle(app.driver);
        await saveScreenshot(app.driver, `full-report-language-${language}-${look}`);
        // A click beside the language dialog closes it alone, and one beside the report the report.
        await app.driver.executeScript("document.querySelector('.quorel-report-language-layer').click()");
        await until(async () => (await app.driver.findElements(By.css(".quorel-report-language"))).length === 0,
          "the language dialog to close");
        await app.driver.executeScript("document.querySelector('.quorel-full-report-layer').click()");
        await until(async () => (await app.driver.findElements(By.css(".quorel-full-report"))).length === 0,
          "the report dialog to close");
      });
    }
  }
});

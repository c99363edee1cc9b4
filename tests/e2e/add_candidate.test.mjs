import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { By, until as driverUntil } from "selenium-webdriver";
import { closeAll, everyStep, invokeFromPage, launch, patience, reloadIn, saveScreenshot, settle, until } from "./driver.mjs";
import { startFakeAiService } from "./fake_ai_service.mjs";
import { docxWithParagraphs, pdfWithLines } from "./resume_files.mjs";

const RESUME_LINES = ["Dana Li, QA Lead", "Ten years of Playwright suites", "Led the test strategy for a payments platform"];

const RESUMES = {
  txt: Buffer.from(`${RESUME_LINES.join("\n")}\n`, "utf8"),
  docx: docxWithParagraphs(RESUME_LINES),
  pdf: pdfWithLines(RESUME_LINES),
};

describe("adding a candidate with a resume", () => {
  let service;
  let app;
  let role;
  let files;

  const invoke = async (command, args) => {
    const reply = await invokeFromPage(app.driver, command, args);
    assert.equal(reply.ok, true, `${command}: ${reply.error}`);
    return reply.value;
  };

  before(async () => {
    files = mkdtempSync(join(tmpdir(), "quorel-resumes-"));
    service = await startFakeAiService();
    app = await launch({ QUOREL_AI_BASE_URL: service.baseUrl, QUOREL_AI_API_KEY: "e2e-key" });
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    role = await invoke("create_role", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy and mentor testers." },
    });
  });
  after(async () => {
    await everyStep(
      () => closeAll(app, service),
      () => files && rmSync(files, { recursive: true, force: true }),
    );
  });

  const button = (label) => app.driver.findElement(By.xpath(`//button[normalize-space(.) = '${label}']`));
  const field = (css) => app.driver.findElement(By.css(`.quorel-add-candidate ${css}`));

  // The page reads its language and look once when it starts.
  const openForm = async (language = "en", look = "light") => {
    const { driver } = app;
    await reloadIn(driver, language, look, `#/roles/${role.id}`);
    const add = await driver.wait(driverUntil.elementLocated(By.css(".quorel-role-action-bar .quorel-primary-btn")), patience);
    await driver.wait(driverUntil.elementIsEnabled(add), patience);
    await add.click();
    await driver.wait(driverUntil.elementLocated(By.css(".quorel-add-candidate")), patience);
  };

  // Fills the form, uploads the resume and waits for its analysis.
  const parseAndAnalyse = async (name, kind) => {
    const path = join(files, `${name} CV.${kind}`);
    writeFileSync(path, RESUMES[kind]);
    await field("input:not([type])").sendKeys(name);
    await field("input[type='email']").sendKeys("dana@example.com");
    await field("input[type='file']").sendKeys(path);
    await button("Parse & Analyze").click();
    await app.driver.wait(driverUntil.elementLocated(By.css(".quorel-add-candidate__analysis")), patience);
  };

  const chips = () =>
    app.driver.executeScript(`
      return Array.from(document.querySelectorAll(".quorel-add-candidate__chips")).map((group) => [
        group.querySelector("h4").textContent,
        Array.from(group.querySelectorAll("li"), (chip) => chip.textContent),
      ]);`);

  for (const kind of ["txt", "docx", "pdf"]) {
    test(`a ${kind.toUpperCase()} resume is uploaded, read, analysed and saved with the candidate`, async () => {
      const { driver } = app;
      const name = `Dana ${kind}`;
      await openForm();
      await parseAndAnalyse(name, kind);

      const preview = await field("textarea");
      assert.match(await preview.getAttribute("value"), /Dana Li, QA Lead\s+Ten years of Playwright suites\s+Led the test strategy/);
      const fileLine = await field(".quorel-add-candidate__file").getText();
      assert.equal(fileLine, `${name} CV.${kind} · ${(RESUMES[kind].length / 1024).toFixed(1)} KB · saved`);
      assert.equal(await field(".quorel-add-candidate__analysis p").getText(), "Level: senior");

      const created = (await invoke("list_candidates_for_role", { roleId: role.id })).find((c) => c.name === name);
      const analysis = JSON.parse(created.resume_analysis_json);
      const expected = [
        ["Strengths", analysis.strengths],
        ["Gaps vs JD", analysis.gaps_vs_jd],
        ["Red Flags", analysis.red_flags],
        ["Focus Areas", analysis.recommended_focus_areas],
      ]
        .map(([label, items]) => [label, items.filter((item) => item.trim() !== "").slice(0, 3)])
        .filter(([, items]) => items.length > 0);
      assert.ok(expected.length > 0, "the analysis has chips to show");
      assert.deepEqual(await chips(), expected);

      await button("Save Candidate").click();
      await driver.wait(driverUntil.elementLocated(By.css(".quorel-role-view")), patience);
      const saved = (await invoke("list_candidates_for_role", { roleId: role.id })).filter((c) => c.name === name);
      assert.equal(saved.length, 1, "the candidate is created once");
      assert.equal(saved[0].email, "dana@example.com");
      assert.match(saved[0].resume_file_path, new RegExp(`${saved[0].id}_Dana_${kind}_CV\\.${kind}$`));
      assert.match(saved[0].resume_text, /Ten years of Playwright suites/);
      assert.equal(saved[0].analysis_error, "");
    });
  }

  test("a legacy .doc is stored but not read, and the pasted text is saved instead", async () => {
    const { driver } = app;
    await openForm();
    const path = join(files, "Old CV.doc");
    writeFileSync(path, "not a document the application reads");
    await field("input:not([type])").sendKeys("Lee Old");
    await field("input[type='file']").sendKeys(path);
    await button("Parse & Analyze").click();
    const notice = await driver.wait(driverUntil.elementLocated(By.css(".quorel-add-candidate__notice")), patience);
    const lines = await driver.executeScript("return Array.from(arguments[0].children, (line) => line.textContent)", notice);
    assert.deepEqual(lines, [
      "Could not parse PDF. Please paste text manually.",
      "Legacy .doc is not supported. Please upload .docx, .pdf, or .txt, or paste text manually.",
    ]);
    assert.equal(await driver.findElements(By.css(".quorel-add-candidate__analysis")).then((found) => found.length), 0);
    const text = await field("textarea");
    assert.equal(await driver.executeScript("return arguments[0].closest('label').firstChild.textContent", text), "Paste resume text (required)");
    await text.sendKeys("Twelve years of manual testing.");
    await driver.actions().move({ x: 4, y: 790 }).perform();
    await saveScreenshot(driver, "add-candidate-parse-failed-en-light");

    await button("Save Candidate").click();
    await driver.wait(driverUntil.elementLocated(By.css(".quorel-role-view")), patience);
    const saved = (await invoke("list_candidates_for_role", { roleId: role.id })).filter((c) => c.name === "Lee Old");
    assert.equal(saved.length, 1, "the candidate is created once");
    assert.equal(saved[0].resume_text, "Twelve years of manual testing.");
    assert.match(saved[0].resume_file_path, /_Old_CV\.doc$/);
  });

  for (const look of ["light", "dark"]) {
    for (const language of ["en", "ar"]) {
      test(`is laid out in ${language}, ${look}, with its analysis`, async () => {
        const { driver } = app;
        await openForm(language, look);
        await parseAndAnalyse(`Sam ${language} ${look}`, "txt");
        const seen = await driver.executeScript(`
          const form = document.querySelector(".quorel-add-candidate").getBoundingClientRect();
          const name = document.querySelector(".quorel-add-candidate input");
          const save = getComputedStyle(document.querySelector(".quorel-add-candidate .quorel-form-actions button"));
          return {
            dir: getComputedStyle(document.querySelector(".quorel-app-shell")).direction,
            nameDir: getComputedStyle(name).direction,
            left: form.left, right: window.innerWidth - form.right,
            buttonBorder: save.borderTopWidth,
          };`);
        assert.equal(seen.dir, language === "ar" ? "rtl" : "ltr");
        // Latin text keeps its own direction on an Arabic page.
        assert.equal(seen.nameDir, "ltr");
        assert.ok(seen.left >= 16 && seen.right >= 16, `the form keeps ${seen.left} and ${seen.right} px from the edges`);
        assert.equal(seen.buttonBorder, "1px");
        await driver.actions().move({ x: 4, y: 790 }).perform();
        await saveScreenshot(driver, `add-candidate-${language}-${look}`);
        await driver.executeScript("document.querySelector('.quorel-add-candidate .quorel-form-actions').scrollIntoView({ block: 'end' })");
        await settle(driver);
        await saveScreenshot(driver, `add-candidate-analysis-${language}-${look}`);
        await button(language === "ar" ? "إلغاء" : "Cancel").click();
        await until(async () => (await driver.findElements(By.css(".quorel-add-candidate"))).length === 0, "the form to close");
      });
    }
  }
});

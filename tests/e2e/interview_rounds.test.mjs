import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { after, before, describe, test } from "node:test";
import { By, Key, until as driverUntil } from "selenium-webdriver";
import { invokeFromPage, LOOKS, patience, saveScreenshot, settle, showIn, switchToNewOverlay, until } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";
import { withUnwritableDownloads } from "./unwritable_downloads.mjs";

describe("an interview round from its start to its end", () => {
  let app;
  const invoke = (command, args) => app.invoke(command, args);
  before(async () => {
    app = await launchAgainstFakeAiService();
  });
  after(async () => {
    await app?.close();
  });

  test("a round starts with questions fitted to the resume, opens the overlay, keeps its records, ends and reads back", async () => {
    const { driver } = app;
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    const role = await invoke("create_role", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "ar" },
    });
    const candidate = await invoke("create_candidate", {
      input: { role_id: role.id, name: "Dana", email: "", resume_text: "Ten years of Playwright suites.",
               resume_file_path: "" },
    });

    const context = await invoke("start_interview_session", { candidateId: candidate.id });
    const prompt = JSON.parse(app.service.requests.at(-1).body).messages.at(-1).content;
    assert.match(prompt, /Ten years of Playwright suites\./);
    assert.equal(context.candidate_name, "Dana");
    assert.equal(context.session_number, 1);
    assert.equal(context.session_type, "screening");
    assert.equal(context.target_duration_minutes, 15);
    assert.equal(context.suggestion_language, "ar");
    assert.equal(context.interview_language, "ar");
    assert.equal(context.questions.length, 12);
    assert.equal(context.questions[0].text_en, "How would you test feature 1?");
    assert.equal((await invoke("get_candidate", { id: candidate.id })).pipeline_stage, "in_progress");

    const again = await invokeFromPage(driver, "start_interview_session", { candidateId: candidate.id });
    assert.deepEqual(again, { ok: false, error: "This candidate already has an interview in progress" });

    const main = await switchToNewOverlay(driver, context);
    assert.deepEqual(await invoke("get_active_interview", {}), context);
    await driver.switchTo().window(main);

    const lines = ["Interviewer: Tell me about flaky tests.", "Candidate: «نعم» — I quarantine them first."];
    const saved = await invoke("update_session_transcript", { input: { session_id: context.session_id,
                                                                       transcripts: lines } });
    assert.deepEqual(JSON.parse(saved.transcript_json), lines);
    const question = context.questions[0].text_en;
    await invoke("save_rubric_score", { sessionId: context.session_id, questionText: question,
                                        category: "Problem Solving", score: 4, rationale: "Clear triage" });

    // The overlay ends with what it holds; an empty list keeps the saved transcript.
    const ended = await invoke("end_interview_session", {
      input: { session_id: context.session_id, transcripts: [], scores: [4, 3], current_question_index: 2 },
    });
    const read = await invoke("get_session", { sessionId: context.session_id });
    assert.deepEqual(read, ended);
    assert.equal(read.status, "completed");
    assert.notEqual(read.completed_at, "");
    assert.deepEqual(JSON.parse(read.transcript_json), lines);
    const scores = await invoke("get_session_rubric_scores", { sessionId: context.session_id });
    assert.deepEqual(scores.map((s) => [s.question_text, s.category, s.score, s.rationale]),
      [[question, "Problem Solving", 4, "Clear triage"]]);
    const report = JSON.parse(read.report_json);
    assert.deepEqual([report.partial, report.scores, report.current_question_index], [true, [4, 3], 2]);
    assert.equal(JSON.parse(read.question_bank_snapshot_json).length, 12);
    assert.equal((await invoke("get_candidate", { id: candidate.id })).pipeline_stage, "completed");

    await invoke("close_interview_overlay", {});
    await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
  });

  test("a question index beyond 2^53 is stored with every digit", async () => {
    const role = await invoke("create_role", {
      input: { title: "SRE", seniority: "Mid", jd_text: "Keep it running.", primary_language: "en" },
    });
    const candidate = await invoke("create_candidate", {
      input: { role_id: role.id, name: "Eve", email: "", resume_text: "", resume_file_path: "" },
    });
    const context = await invoke("start_interview_session", { candidateId: candidate.id });
    await invoke("end_interview_session", {
      input: { session_id: context.session_id, transcripts: [], scores: [], current_question_index: 2 ** 63 },
    });
    const read = await invoke("get_session", { sessionId: context.session_id });
    assert.match(read.report_json, /"current_question_index":9223372036854775808,/);
  });

  for (const [language, look] of [["en", "light"], ["ar", "dark"]]) {
    test(`the overlay's notes export says why its file was not saved, and saves it once it can (${language}, ${look})`, async () => {
      const { driver } = app;
      await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
      const role = await invoke("create_role", {
        input: { title: "Data Lead", seniority: "Senior", jd_text: "Own the data.", primary_language: "en" },
      });
      const candidate = await invoke("create_candidate", {
        input: { role_id: role.id, name: `Noor ${language}`, email: "", resume_text: "Pipelines.", resume_file_path: "" },
      });
      const context = await invoke("start_interview_session", { candidateId: candidate.id });
      await driver.executeScript(
        "localStorage.setItem('quorel-language', arguments[0]); localStorage.setItem('quorel:theme', arguments[1]);",
        language, look);
      const main = await switchToNewOverlay(driver, context);
      const banner = () => driver.executeScript("return document.querySelector('.ov-error')?.textContent ?? ''");
      const savedNotes = () => [...app.output.text.matchAll(/^UI: download saved (.+\.txt)$/gm)].map((line) => line[1]);
      const exportNotes = () => driver.findElement(By.css(".np-tools button:first-child")).click();
      try {
        // The round's own audio start may put its own words in the banner first.
        await until(() => driver.executeScript(
          "return document.querySelector('.ov-status')?.dataset.status === 'live' || !!document.querySelector('.ov-error')"),
        "audio to start or fail");
        await driver.findElement(By.css(".ov-tabs button")).click();
        await driver.findElement(By.css("input[aria-label='Manual note']")).sendKeys("Calm under follow-ups", Key.ENTER);
        await until(async () => (await driver.findElements(By.css(".np-note"))).length === 1, "the manual note");

        const savedBefore = savedNotes().length;
        await withUnwritableDownloads(app.home, async () => {
          await exportNotes();
          const shown = await until(async () => /^Notes export failed: /.test(await banner()) && banner(), "the export's error");
          assert.match(shown, /^Notes export failed: Failed to locate Downloads: .+$/);
          await settle(driver);
          await saveScreenshot(driver, `overlay-notes-export-failed-${language}-${look}`);
        });
        assert.equal(savedNotes().length, savedBefore);

        await exportNotes();
        const path = await until(() => savedNotes()[savedBefore], "the saved notes");
        assert.ok(existsSync(path));
        assert.match(readFileSync(path, "utf8"), /MANUAL: Calm under follow-ups$/);
      } finally {
        await driver.switchTo().window(main);
        await invoke("close_interview_overlay", {});
        await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
      }
    });
  }

  // Last: the AI service is gone from then on.
  test("a round whose report cannot be written at Stop keeps its transcript, and the main window tells why", async () => {
    const { driver } = app;
    const role = await invoke("create_role", {
      input: { title: "Support Lead", seniority: "Senior", jd_text: "Run the help desk.", primary_language: "en" },
    });
    const candidate = await invoke("create_candidate", {
      input: { role_id: role.id, name: "Rami", email: "", resume_text: "Ran a help desk.", resume_file_path: "" },
    });
    await showIn(driver, "en", "light", "#/dashboard", ".quorel-stats-grid");
    const context = await invoke("start_interview_session", { candidateId: candidate.id });
    const lines = ["Interviewer: How do you triage tickets?", "Candidate: By impact, then by age."];
    await invoke("update_session_transcript", { input: { session_id: context.session_id, transcripts: lines } });
    await app.service.close();

    const main = await switchToNewOverlay(driver, context);
    const stop = By.xpath("//div[@class='ov-actions']/button[starts-with(normalize-space(.), '⏹')][not(@disabled)]");
    await (await driver.wait(driverUntil.elementLocated(stop), patience)).click();
    await driver.switchTo().window(main);
    const told = await until(async () => {
      const shown = await driver.findElements(By.css(".quorel-error-line"));
      return shown.length > 0 && (await shown[0].getText());
    }, "the error line");
    assert.match(told, /^The report could not be written: \S.*\nThe interview's transcript is saved\.$/s);
    assert.equal(await driver.executeScript("return location.hash"), `#/roles/${role.id}`);
    await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
    const read = await invoke("get_session", { sessionId: context.session_id });
    assert.equal(read.status, "completed");
    assert.deepEqual(JSON.parse(read.transcript_json), lines);

    // The same end, told in every look.
    for (const [language, look] of LOOKS) {
      await showIn(driver, language, look, `#/roles/${role.id}`, ".quorel-role-view");
      await invoke("close_interview_overlay", {
        reportId: null, candidateId: candidate.id, roleId: role.id, reportError: "Chat service unreachable",
      });
      await until(async () => (await driver.findElements(By.css(".quorel-error-line"))).length > 0, "the error line");
      await settle(driver);
      await saveScreenshot(driver, `round-report-not-written-${language}-${look}`);
    }
  });
});

import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { closeAndRemove, everyStep, launchInHome, reloadPage, switchToNewOverlay, until } from "./driver.mjs";
import { startFakeAiService } from "./fake_ai_service.mjs";

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

describe("what a round keeps when its overlay goes away", () => {
  let ai;
  let home;
  let app;
  const env = () => ({ QUOREL_AI_BASE_URL: ai.baseUrl, QUOREL_AI_API_KEY: "e2e-key" });

  before(async () => {
    ai = await startFakeAiService();
    home = mkdtempSync(join(tmpdir(), "quorel-e2e-restart-"));
    app = await launchInHome(home, env());
    await app.invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
  });
  after(async () => {
    await everyStep(
      () => (app ? closeAndRemove(app, home) : rmSync(home, { recursive: true, force: true })),
      () => ai?.close(),
    );
  });

  async function startedRound(name) {
    const role = await app.invoke("create_role", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "en" },
    });
    const candidate = await app.invoke("create_candidate", {
      input: { role_id: role.id, name, email: "", resume_text: "Ten years of Playwright suites.", resume_file_path: "" },
    });
    return app.invoke("start_interview_session", { candidateId: candidate.id });
  }

  const showsRound = (name) =>
    until(async () => (await app.driver.executeScript(
      "return document.getElementById('overlay-title')?.textContent")) === `${name} · QA Lead`, "the overlay's round");

  test("a conversation that never pauses loses at most its last seconds to a kill", async (t) => {
    const context = await startedRound("Kim");
    await switchToNewOverlay(app.driver, context);
    await showsRound("Kim");

    // Results every 1.5 s, as live transcription gives them while two people talk.
    const killAt = 8000 + Math.random() * 22000;
    const delivered = [];
    const started = Date.now();
    for (let n = 1; Date.now() - started < killAt; n++) {
      const text = `Answer number ${n} about the retry budget.`;
      await app.driver.executeScript("window.__QUOREL_DELIVER__('transcription-result', arguments[0])", text);
      delivered.push({ line: `[interviewer][EN] ${text}`, at: Date.now() });
      await sleep(Math.max(0, started + n * 1500 - Date.now()));
    }
    const killedAt = Date.now();
    process.kill(app.pid(), "SIGKILL");
    await app.close();

    app = await launchInHome(home, env());
    const stored = JSON.parse((await app.invoke("get_session", { sessionId: context.session_id })).transcript_json);
    assert.deepEqual(stored, delivered.slice(0, stored.length).map((result) => result.line));
    const lost = delivered.length - stored.length;
    const lastSeconds = delivered.filter((result) => result.at > killedAt - 4000).length;
    t.diagnostic(`killed after ${Math.round(killAt)} ms: ${lost} of ${delivered.length} results lost`);
    // The last 4 s of results, and the one a save still carried.
    assert.ok(lost <= lastSeconds + 1, `${lost} results lost, ${lastSeconds} of them in the last 4 s`);
  });

  test("ratings given in the overlay stay with the round through a reload and reach its report", async () => {
    const context = await startedRound("Lee");
    assert.ok(context.questions.length >= 3);
    const main = await switchToNewOverlay(app.driver, context);
    await showsRound("Lee");
    const { driver } = app;
    const click = async (xpath) => (await driver.findElement(By.xpath(xpath))).click();
    const clickAction = (symbol) =>
      click(`//div[@class='ov-actions']/button[starts-with(normalize-space(.), '${symbol}')]`);

    await click("//div[@class='qc-actions']/button[normalize-space(.) = 'Next']");
    await click("//div[@class='qc-actions']/button[normalize-space(.) = 'Next']");
    await clickAction("⭐");
    await (await driver.findElements(By.css(".bp-star")))[3].click();
    await (await driver.findElement(By.css(".bp-submit .flow-confirm"))).click();
    await until(async () => (await app.invoke("get_session_rubric_scores", { sessionId: context.session_id }))
      .some((rating) => rating.question_text === context.questions[2].text_en && rating.score === 4), "the rating");

    await reloadPage(driver, "location.reload()");
    await showsRound("Lee");
    await clickAction("⏹");
    await driver.switchTo().window(main);
    await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");

    const round = await app.invoke("get_session", { sessionId: context.session_id });
    assert.equal(round.status, "completed");
    const scores = JSON.parse(round.report_json).final_scores.interviewer_question_scores;
    assert.deepEqual(scores.slice(0, 3), [0, 0, 4]);
  });
});

import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { artefacts, invokeFromPage, launch, until } from "./driver.mjs";

const context = {
  session_id: 11, candidate_id: 7, candidate_name: "Ann", role_id: 3, role_title: "QA Lead", role_seniority: "Senior",
  questions: [], resume_analysis_json: "", resume_text: "", primary_language: "en", preferred_language: "mixed",
  interview_language: "en", suggestion_language: "en", interviewer_type: "admin", question_mode: "admin",
  interviewer_name: "Ada", session_type: "technical", session_number: 1, started_at: "2026-12-12 09:00:00",
  target_duration_minutes: 45, previous_sessions_summary: "No previous completed sessions", company_context: "",
  role_profile: { role_category: "qa", seniority_level: "senior", question_complexity: "hands_on_technical" },
};

describe("the interview overlay", () => {
  let app;
  before(async () => {
    app = await launch();
  });
  after(async () => {
    await app?.close();
  });

  test("opens beside the main window with the context and closes again", async () => {
    const { driver } = app;
    const main = await driver.getWindowHandle();
    await driver.executeScript(`
      window.__heard = [];
      window.__QUOREL_IPC__.listen("interview-ended", (e) => window.__heard.push(e));
      return true;`);

    // The driver loses a script that is still waiting when a window opens, so
    // the page keeps the answer and the test reads it afterwards.
    await driver.executeScript(
      `window.__QUOREL_IPC__.invoke("open_interview_overlay", { ctx: arguments[0] })
         .then(() => (window.__opened = "ok"), (error) => (window.__opened = String(error)));
       return true;`,
      context,
    );
    assert.equal(await until(() => driver.executeScript("return window.__opened"), "the open to finish"), "ok");
    const handles = await until(async () => {
      const all = await driver.getAllWindowHandles();
      return all.length === 2 && all;
    }, "the overlay window");

    await driver.switchTo().window(handles.find((handle) => handle !== main));
    await until(async () => (await driver.executeScript("return window.__QUOREL_IPC__?.label")) === "overlay",
      "the overlay page");
    const active = await invokeFromPage(driver, "get_active_interview");
    assert.equal(active.ok, true, active.error);
    assert.equal(active.value.session_id, 11);
    assert.equal(active.value.target_duration_minutes, 45);
    const rect = await driver.manage().window().getRect();
    assert.deepEqual([rect.width, rect.height], [600, 800]);
    await until(async () => (await driver.executeScript(
      "return document.getElementById('app-version')?.textContent")) === "0.1.0", "the overlay page to render");
    mkdirSync(artefacts, { recursive: true });
    writeFileSync(join(artefacts, "overlay-window.png"), await driver.takeScreenshot(), "base64");

    // The overlay's own page goes with its window, so it does not wait for the reply.
    await driver.executeScript(`window.__QUOREL_IPC__.invoke("close_interview_overlay", { reportId: 5 }); return true;`);
    await driver.switchTo().window(main);
    const heard = await until(() => driver.executeScript("return window.__heard.length && window.__heard"),
      "interview-ended in the main page");
    assert.deepEqual(heard[0].payload, { reportId: 5, candidateId: null, roleId: null });
    await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
  });
});

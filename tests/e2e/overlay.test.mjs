import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { LOOKS, invokeFromPage, launch, saveScreenshot, showIn, switchToNewOverlay, until } from "./driver.mjs";
import { interviewContext } from "./interview_context.mjs";

const context = interviewContext({ session_id: 11 });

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

    assert.equal(await switchToNewOverlay(driver, context), main);
    const active = await invokeFromPage(driver, "get_active_interview");
    assert.equal(active.ok, true, active.error);
    assert.equal(active.value.session_id, 11);
    assert.equal(active.value.target_duration_minutes, 45);
    const rect = await driver.manage().window().getRect();
    assert.deepEqual([rect.width, rect.height], [600, 800]);
    await until(async () => (await driver.executeScript(
      "return document.getElementById('overlay-title')?.textContent")) === "Ann · QA Lead", "the overlay to show the round");
    await saveScreenshot(driver, "overlay-window");

    // Closed from the main page: a script still running in the overlay could
    // lose its own reply to the driver when the window goes.
    await driver.switchTo().window(main);
    const closed = await invokeFromPage(driver, "close_interview_overlay", { reportId: 5 });
    assert.equal(closed.ok, true, closed.error);
    const heard = await until(() => driver.executeScript("return window.__heard.length && window.__heard"),
      "interview-ended in the main page");
    assert.deepEqual(heard[0].payload, { reportId: 5, candidateId: null, roleId: null });
    await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
  });

  // An error comes and goes by itself (5 s) while the interviewer may be
  // reaching for a control: the banner lies over the top bar, and nothing
  // under it moves, in either language and look of the page.
  for (const [language, look] of LOOKS) {
    test(`an error banner at the top moves none of the controls (${language}, ${look})`, async () => {
      const { driver } = app;
      await showIn(driver, language, look, "#/", "h1");
      const main = await switchToNewOverlay(driver, interviewContext({ session_id: 12 }));
      await until(async () => (await driver.executeScript(
        "return document.getElementById('overlay-title')?.textContent")) === "Ann · QA Lead", "the overlay to show the round");
      const layout = () => driver.executeScript(`
        const box = (element) => element && (({ top, left, width, height }) => ({ top, left, width, height }))(element.getBoundingClientRect());
        const next = [...document.querySelectorAll(".qc-actions button")].find((b) => b.textContent.trim() === "Next");
        return {
          banner: box(document.querySelector(".ov-error")),
          column: box(document.querySelector(".ov-column")),
          card: box(document.querySelector(".qc-card")),
          controls: [next, ...document.querySelectorAll(".ov-actions button")].map(box),
        };`);

      await driver.executeScript("window.__QUOREL_DELIVER__('transcription-error', 'E2E: the microphone went away')");
      const shown = await until(async () => {
        const now = await layout();
        return now.banner !== null && now;
      }, "the error banner");
      await saveScreenshot(driver, `overlay-error-banner-${language}-${look}`);
      const cleared = await until(async () => {
        const now = await layout();
        return now.banner === null && now;
      }, "the banner to clear by itself");

      assert.deepEqual(shown.controls, cleared.controls);
      assert.ok(shown.banner.top >= shown.column.top && shown.banner.top - shown.column.top <= 16, JSON.stringify(shown));
      assert.ok(shown.banner.top + shown.banner.height <= shown.card.top, JSON.stringify(shown));

      await driver.switchTo().window(main);
      assert.equal((await invokeFromPage(driver, "close_interview_overlay", {})).ok, true);
      await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
    });
  }
});

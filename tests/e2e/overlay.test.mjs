import assert from "node:assert/strict";
import { after, afterEach, before, describe, test } from "node:test";
import { closeAll, LOOKS, invokeFromPage, launch, saveScreenshot, showIn, switchToNewOverlay, until } from "./driver.mjs";
import { interviewContext } from "./interview_context.mjs";
import { placeholderFits } from "./placeholder_fits.mjs";
import { startQuietSound } from "./quiet_sound.mjs";

const context = interviewContext({ session_id: 11 });

describe("the interview overlay", () => {
  let sound;
  let app;
  let mainWindow;
  before(async () => {
    sound = await startQuietSound();
    app = await launch(sound.env);
    mainWindow = await app.driver.getWindowHandle();
  });
  // A failed test may leave its overlay open; the next one starts without it.
  afterEach(async () => {
    if (!app) return;
    await app.driver.switchTo().window(mainWindow);
    if ((await app.driver.getAllWindowHandles()).length === 1) return;
    await invokeFromPage(app.driver, "close_interview_overlay", {});
    await until(async () => (await app.driver.getAllWindowHandles()).length === 1, "the overlay to close");
  });
  after(() => closeAll(app, sound));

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

  // Which characters of the name and of the role the title shows, in reading
  // order: a character is shown when it is drawn inside every box that clips
  // it, up to the title.
  const titleShows = (driver, name, role) =>
    driver.executeScript(`
      const title = document.getElementById("overlay-title");
      const places = [];
      const walker = document.createTreeWalker(title, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        for (let at = 0; at < node.data.length; at++) places.push([node, at]);
      }
      const whole = places.map(([node, at]) => node.data[at]).join("");
      const shown = ([node, at]) => {
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + 1);
        const box = range.getBoundingClientRect();
        if (box.width === 0) return false;
        for (let element = node.parentElement; ; element = element.parentElement) {
          if (getComputedStyle(element).overflowX !== "visible") {
            const clip = element.getBoundingClientRect();
            if (box.left < clip.left - 0.5 || box.right > clip.right + 0.5) return false;
          }
          if (element === title) return true;
        }
      };
      const part = (text) => {
        const start = whole.indexOf(text);
        if (start < 0) throw new Error(JSON.stringify(text) + " is not in " + JSON.stringify(whole));
        return places.slice(start, start + text.length).filter(([node, at]) => /\\S/.test(node.data[at])).map(shown);
      };
      return { whole, name: part(arguments[0]), role: part(arguments[1]) };`, name, role);

  // A role too long for the bar beside an English and an Arabic name: whoever
  // is interviewed stays in sight, and the role is cut at its own end (its
  // first words shown), whichever the page's direction.
  const LONG_ROLE = "Senior Backend Engineer — Payments Platform (Riyadh, Hybrid)";
  for (const [name, shot] of [["Dana Li", "latin-name"], ["نورة السبيعي", "arabic-name"]]) {
    test(`a long title shows the whole name and the role's start, ${shot}`, async () => {
      const { driver } = app;
      for (const [language, look] of LOOKS) {
        await showIn(driver, language, look, "#/", "h1");
        const main = await switchToNewOverlay(driver,
          interviewContext({ session_id: 13, candidate_name: name, role_title: LONG_ROLE }));
        const what = `${name} on an ${language} page`;
        const seen = await until(async () => {
          const now = await titleShows(driver, name, LONG_ROLE).catch(() => null);
          return now?.whole === `${name} · ${LONG_ROLE}` && now;
        }, "the overlay to show the round");
        assert.ok(seen.name.every(Boolean), `${what}: the name shows whole (${seen.name})`);
        const cut = seen.role.indexOf(false);
        assert.ok(cut > 0, `${what}: the role is too long for the bar and its start shows (${seen.role})`);
        assert.ok(seen.role.slice(cut).every((shown) => !shown), `${what}: the role is cut at its end (${seen.role})`);
        // Audio starts as the round arrives, or fails with a banner over the
        // top bar that clears by itself: the title is shot once either is over.
        await until(() => driver.executeScript(
          "return document.querySelector('.ov-status')?.dataset.status === 'live' || !!document.querySelector('.ov-error')"),
        "audio to start or fail");
        await until(() => driver.executeScript("return !document.querySelector('.ov-error')"), "the error banner to clear");
        await saveScreenshot(driver, `overlay-title-${shot}-${language}-${look}`);
        await driver.switchTo().window(main);
        assert.equal((await invokeFromPage(driver, "close_interview_overlay", {})).ok, true);
        await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
      }
    });
  }

  for (const [language, look] of LOOKS) {
    test(`the score rationale shows its placeholder whole (${language}, ${look})`, async () => {
      const { driver } = app;
      await showIn(driver, language, look, "#/", "h1");
      const main = await switchToNewOverlay(driver, interviewContext({ session_id: 14 }));
      await until(async () => (await driver.executeScript(
        "return document.getElementById('overlay-title')?.textContent")) === "Ann · QA Lead", "the overlay to show the round");
      await driver.executeScript("document.querySelectorAll('.ov-tabs button')[1].click()");
      await until(() => driver.executeScript("return !!document.querySelector('.bp-form [placeholder]')"), "the breakdown panel");
      assert.deepEqual(await placeholderFits(driver, ".bp-form [placeholder]"),
        { placeholder: "Evidence or concern behind the score", wide: true, high: true });
      await until(() => driver.executeScript(
        "return document.querySelector('.ov-status')?.dataset.status === 'live' || !!document.querySelector('.ov-error')"),
      "audio to start or fail");
      await until(() => driver.executeScript("return !document.querySelector('.ov-error')"), "the error banner to clear");
      await driver.executeScript("document.querySelector('.bp-form').scrollIntoView({ block: 'center' })");
      await saveScreenshot(driver, `overlay-breakdown-rationale-${language}-${look}`);
      await driver.switchTo().window(main);
      assert.equal((await invokeFromPage(driver, "close_interview_overlay", {})).ok, true);
      await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
    });
  }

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

      // The round's own start first clears the banner: the error comes after it.
      await until(() => driver.executeScript(
        "return document.querySelector('.ov-status')?.dataset.status === 'live' || !!document.querySelector('.ov-error')"),
      "audio to start or fail");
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

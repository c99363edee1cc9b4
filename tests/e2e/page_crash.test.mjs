import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { closeAll, invokeFromPage, launch, LOOKS, reloadIn, saveScreenshot, switchToNewOverlay, until } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";

const text = (driver, css) => driver.executeScript("return document.querySelector(arguments[0])?.textContent", css);

// The engine's page process of `app` that is not one of `known`, once it runs.
const newPageProcess = (app, known) =>
  until(() => app.webProcesses().find((page) => !known.includes(page.pid)), "a new page process");

// How often the shell has logged that `label`'s page ended.
const endsOf = (app, label) => app.output.text.split(`[quorel] the ${label} window's page crashed;`).length - 1;

// Ends the page of the only window, whose page answers `driver`, and returns
// once the shell has noticed. Which of the application's page processes
// serves it is not known from outside, so every one that runs while the page
// answers is ended; one still being started is left alone, since the engine's
// launcher stops the whole application when a process it starts ends first.
async function endOnlyPage(app, driver, label) {
  const ends = endsOf(app, label) + 1;
  await until(() => driver.executeScript("return document.readyState === 'complete'").catch(() => false), "the page");
  for (const page of app.webProcesses()) process.kill(page.pid, "SIGKILL");
  await until(() => endsOf(app, label) >= ends, `end ${ends} of the ${label} window's page`);
}

describe("a window whose page process ends", () => {
  let app;
  before(async () => {
    app = await launchAgainstFakeAiService();
    app.expectPageEnds();
    await app.invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
  });
  after(() => closeAll(app));

  async function windowLabelled(driver, label) {
    for (const handle of await driver.getAllWindowHandles()) {
      await driver.switchTo().window(handle);
      if ((await driver.executeScript("return window.__QUOREL_IPC__?.label")) === label) return handle;
    }
    throw new Error(`no ${label} window`);
  }

  let role;
  test("the main window loads its page again, on the view it showed", async () => {
    role = await app.invoke("create_role", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "en" },
    });
    await reloadIn(app.driver, "en", "light", `#/roles/${role.id}`);
    await until(() => text(app.driver, ".quorel-role-header h2"), "the role's view");
    await endOnlyPage(app, app.driver, "main");
    app.driver = await app.reconnect();
    await windowLabelled(app.driver, "main");
    await until(async () => (await text(app.driver, ".quorel-role-header h2")) === "QA Lead", "the role's view again");
    assert.match(await app.driver.getCurrentUrl(), new RegExp(`#/roles/${role.id}$`));
    assert.match(app.output.text, /\[quorel\] the main window's page crashed; loading it again\n/);
  });

  test("the overlay loads its page again and shows its round, transcript and rating", async () => {
    const candidate = await invokeFromPage(app.driver, "create_candidate", {
      input: { role_id: role.id, name: "Kim", email: "", resume_text: "Ten years of test suites.", resume_file_path: "" },
    });
    const context = (await invokeFromPage(app.driver, "start_interview_session", { candidateId: candidate.value.id })).value;
    const pagesBefore = app.webProcesses().map((page) => page.pid);
    await switchToNewOverlay(app.driver, context);
    const overlayPage = await newPageProcess(app, pagesBefore);
    const { driver } = app;
    await until(async () => (await text(driver, "#overlay-title")) === "Kim · QA Lead", "the overlay's round");

    const lines = ["Tell me about your flaky tests.", "We quarantined them and fixed the clock."];
    for (const line of lines) await driver.executeScript("window.__QUOREL_DELIVER__('transcription-result', arguments[0])", line);
    const stored = async (on) => {
      const round = (await invokeFromPage(on, "get_session", { sessionId: context.session_id })).value;
      return JSON.parse(round.transcript_json);
    };
    await until(async () => (await stored(driver)).length === 2, "the transcript's autosave");
    const clickAction = async (on, symbol) =>
      (await on.findElement(By.xpath(`//div[@class='ov-actions']/button[starts-with(normalize-space(.), '${symbol}')]`))).click();
    await clickAction(driver, "⭐");
    await (await driver.findElements(By.css(".bp-star")))[3].click();
    await (await driver.findElement(By.css(".bp-submit .flow-confirm"))).click();
    await until(async () => (await invokeFromPage(driver, "get_session_rubric_scores", { sessionId: context.session_id }))
      .value.some((rating) => rating.score === 4), "the rating");

    process.kill(overlayPage.pid, "SIGKILL");
    await newPageProcess(app, [...pagesBefore, overlayPage.pid]);
    app.driver = await app.reconnect();
    const again = app.driver;
    await windowLabelled(again, "overlay");
    await until(async () => (await text(again, "#overlay-title")) === "Kim · QA Lead", "the overlay's round again");
    const bubbles = () => again.executeScript(
      "return [...document.querySelectorAll('.ov-entry .ov-bubble')].map((bubble) => bubble.textContent)");
    await until(async () => (await bubbles()).length === 2, "the transcript again");
    assert.deepEqual(await bubbles(), lines);
    await clickAction(again, "⭐");
    await until(async () => (await again.findElements(By.css(".bp-star.bp-on"))).length === 4, "the rating again");
    assert.deepEqual(await stored(again), lines.map((line) => `[interviewer][EN] ${line}`));
    assert.match(app.output.text, /\[quorel\] the overlay window's page crashed; loading it again\n/);
  });
});

// What the message in place of a given-up page shows.
const shownMessage = async (driver) => ({
  // While the message waits to be shown again the window has no page to answer.
  text: await until(() => text(driver, "#message").catch(() => null), "the message"),
  dir: await driver.executeScript("return document.documentElement.dir"),
  background: await driver.executeScript("return getComputedStyle(document.body).backgroundColor"),
});

describe("a page that keeps ending", () => {
  for (const [language, look] of LOOKS) {
    test(`is not loaded again after its third end within a minute: the window says so, also after the message's own page ends (${language}, ${look})`, async () => {
      const app = await launch();
      app.expectPageEnds();
      try {
        await reloadIn(app.driver, language, look, "#/");
        await endOnlyPage(app, app.driver, "main");
        await endOnlyPage(app, await app.reconnect(), "main");
        await endOnlyPage(app, await app.reconnect(), "main");
        let driver = await app.reconnect();
        const message = await shownMessage(driver);
        assert.match(message.text, language === "ar" ? /^توقفت هذه الصفحة/ : /^This page stopped working/);
        assert.equal(message.dir, language === "ar" ? "rtl" : "");
        assert.equal(message.background, look === "dark" ? "rgb(0, 0, 0)" : "rgb(246, 246, 247)");
        assert.match(app.output.text, /\[quorel\] the main window's page crashed; it ended too often to be loaded again\n/);

        // The message is a page too, whose process can end: it comes back,
        // the second time after a short wait when it ends soon after showing.
        for (const showing of [1, 2]) {
          await endOnlyPage(app, driver, "main");
          driver = await app.reconnect();
          assert.deepEqual(await shownMessage(driver), message, `showing ${showing + 1} of the message`);
          const reshows = app.output.text.match(/\[quorel\] the main window's page crashed; showing its message again( in \d+ s)?\n/g);
          assert.equal(reshows?.length, showing);
        }
        await saveScreenshot(driver, `page-given-up-${language}-${look}`);
      } finally {
        await app.close();
      }
    });
  }
});

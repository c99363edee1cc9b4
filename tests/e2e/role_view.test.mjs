import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By, until as driverUntil } from "selenium-webdriver";
import { closeAll, invokeFromPage, launch, patience, reloadIn, restPointer, saveScreenshot, settle, until } from "./driver.mjs";
import { startFakeAiService } from "./fake_ai_service.mjs";
import { drawnLeftToRight } from "./reading_order.mjs";

describe("the role view", () => {
  let service;
  let app;
  let role;

  const invoke = async (command, args) => {
    const reply = await invokeFromPage(app.driver, command, args);
    assert.equal(reply.ok, true, `${command}: ${reply.error}`);
    return reply.value;
  };

  before(async () => {
    service = await startFakeAiService();
    app = await launch({ QUOREL_AI_BASE_URL: service.baseUrl, QUOREL_AI_API_KEY: "e2e-key" });
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    role = await invoke("create_role_and_generate", {
      input: {
        title: "Platform Engineer (Go) v2",
        seniority: "Senior",
        jd_text: "Run the platform team's services.\nOwn on-call and the deploy pipeline.",
        primary_language: "en",
      },
    });
    await invoke("create_candidate", {
      input: { role_id: role.id, name: "Dana Li", email: "dana@example.com", resume_text: "Ten years of Go." },
    });
  });
  after(async () => {
    await closeAll(app, service);
  });

  const button = (label) => app.driver.findElement(By.xpath(`//button[normalize-space(.) = '${label}']`));

  // The page reads its language and look once when it starts.
  const showRole = async (language, look) => {
    const { driver } = app;
    await reloadIn(driver, language, look, `#/roles/${role.id}`);
    await driver.wait(driverUntil.elementLocated(By.css(".quorel-role-view")), patience);
    await driver.wait(driverUntil.elementLocated(By.css(".quorel-role-progress")), patience);
    await settlePointer();
  };

  // The pointer rests away from the cards and buttons so that none is drawn hovered.
  const settlePointer = async () => {
    await restPointer(app.driver);
    await settle(app.driver);
  };

  const layout = () =>
    app.driver.executeScript(`
      const view = document.querySelector(".quorel-role-view").getBoundingClientRect();
      const button = getComputedStyle(document.querySelector(".quorel-role-action-bar button"));
      return {
        dir: getComputedStyle(document.querySelector(".quorel-app-shell")).direction,
        title: document.querySelector(".quorel-role-header h2").textContent,
        left: view.left, right: window.innerWidth - view.right,
        buttonBorder: button.borderTopWidth, buttonRadius: button.borderTopLeftRadius,
      };`);

  test("opens with its title, edits the notes and saves them", async () => {
    await showRole("en", "light");
    const seen = await layout();
    assert.equal(seen.title, "Platform Engineer (Go) v2");
    await button("Edit Role").click();
    const heading = await app.driver.wait(
      driverUntil.elementLocated(By.xpath("//h3[normalize-space(.) = 'Technical Deep-Dive Bank (12) — auto-selected']")),
      patience,
    );
    assert.ok((await heading.getRect()).height > 10, "the bank heading is drawn");
    assert.equal((await app.driver.findElements(By.css(".quorel-question-bank__list > li"))).length, 12);

    const notes = await app.driver.findElement(By.css("textarea[placeholder^='Assigned topic']"));
    await notes.sendKeys("Probe incident reviews and the last outage.");
    const save = await button("Save Role Details");
    assert.equal(await save.isEnabled(), true);
    await save.click();
    // The button reads "Saving…" meanwhile; it is the same element throughout.
    await until(async () => !(await save.isEnabled()) && (await save.getText()) === "Save Role Details", "the save to finish");
    const stored = await invoke("get_role", { id: role.id });
    assert.equal(stored.notes, "Probe incident reviews and the last outage.");
  });

  for (const look of ["light", "dark"]) {
    for (const language of ["en", "ar"]) {
      test(`is laid out in ${language}, ${look}, with the editor and the hiring report`, async () => {
        const { driver } = app;
        await showRole(language, look);
        const seen = await layout();
        assert.equal(seen.dir, language === "ar" ? "rtl" : "ltr");
        assert.ok(seen.left >= 24 && seen.right >= 24, `the view keeps ${seen.left} and ${seen.right} px from the edges`);
        assert.deepEqual([seen.buttonBorder, seen.buttonRadius], ["1px", "8px"]);

        await button(language === "ar" ? "تعديل الوظيفة" : "Edit Role").click();
        const notes = await driver.wait(driverUntil.elementLocated(By.css("textarea[placeholder^='Assigned topic']")), patience);
        assert.equal(await notes.getAttribute("value"), "Probe incident reviews and the last outage.");
        // Latin text keeps its own direction on an Arabic page.
        assert.equal(await driver.executeScript("return getComputedStyle(arguments[0]).direction", notes), "ltr");
        await settlePointer();
        await saveScreenshot(driver, `role-view-${language}-${look}`);
        await driver.executeScript("document.querySelector('.quorel-role-editor').scrollIntoView({ block: 'start' })");
        await settle(driver);
        await saveScreenshot(driver, `role-view-editor-${language}-${look}`);

        await driver.findElement(By.css(".quorel-role-section:nth-of-type(2) .quorel-role-section__toggle")).click();
        await driver.executeScript("document.querySelectorAll('.quorel-role-section')[1].scrollIntoView({ block: 'start' })");
        await settlePointer();
        await saveScreenshot(driver, `role-view-company-${language}-${look}`);

        await driver.findElement(By.xpath("//div[contains(@class, 'quorel-role-action-bar')]/button[1]")).click();
        const dialog = await driver.wait(driverUntil.elementLocated(By.css("[role='dialog']")), patience);
        assert.match(await dialog.getText(), /Role Hiring Report/);
        assert.match(await dialog.getText(), /Dana Li/);
        await settlePointer();
        await saveScreenshot(driver, `role-hiring-report-${language}-${look}`);
        const facts = await driver.executeScript(
          "return document.querySelector('.quorel-role-report__candidate .quorel-muted').textContent");
        assert.equal(await drawnLeftToRight(driver, ".quorel-role-report__candidate .quorel-muted", facts), true,
          `"${facts}" reads in its own order`);
        await driver.findElement(By.css("[role='dialog'] button[aria-label='Close']")).click();
        await until(async () => (await driver.findElements(By.css("[role='dialog']"))).length === 0, "the report to close");
      });
    }
  }
});

// The main window's layout as measured in the engine: the header under a long
// role title, where a view opens in the shared content area, selects beside
// text fields, the toast under the header, the stat cards' rows; and the views
// these touch, with their pills, in both languages and both looks.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By, until as driverUntil } from "selenium-webdriver";
import { LOOKS, patience, restPointer, saveScreenshot, settle, showIn, until } from "./driver.mjs";
import { contrastRatio, luminance, parseRgb } from "./colours.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";

const LONG_TITLE = "Principal Platform Engineer (Payments, Ledgers and Settlement) for the Riyadh and Dubai offices — hybrid, weekly on-call";
const BACK_AR = "رجوع →";

describe("the main window's layout", () => {
  let app;
  let longRole;
  let shortRole;
  let candidates;
  const invoke = (command, args) => app.invoke(command, args);

  // A round scored `score` of 5, which the comparison turns into its decision.
  async function scoredRound(candidateId, score) {
    const round = await invoke("start_interview_session", { candidateId });
    await invoke("save_rubric_score", { sessionId: round.session_id, questionText: "Walk me through a refund.", category: "Technical", score });
    await invoke("end_interview_session", {
      input: { session_id: round.session_id, transcripts: ["Interviewer: Hello."], scores: [score], current_question_index: 1 },
    });
  }

  before(async () => {
    app = await launchAgainstFakeAiService();
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    assert.equal(LONG_TITLE.length, 120);
    const role = (title) => invoke("create_role", { input: { title, seniority: "Senior", jd_text: "Run the service.", primary_language: "en" } });
    longRole = await role(LONG_TITLE);
    shortRole = await role("QA Lead");
    // Enough roles that the dashboard scrolls.
    for (let n = 1; n <= 10; n++) await role(`Support Engineer ${n}`);
    await invoke("close_role", { roleId: (await role("Data Analyst")).id });
    await invoke("delete_role", { id: (await role("Sales Lead")).id });
    // Without e-mail addresses, so that "Email All Candidates" answers with a toast.
    candidates = {};
    for (const name of ["Dana Li", "Omar Haddad", "Sam Ortiz", "Lee Chen"]) {
      candidates[name] = await invoke("create_candidate", {
        input: { role_id: shortRole.id, name, email: "", resume_text: "Ten years of QA.", resume_file_path: "" },
      });
    }
    await scoredRound(candidates["Dana Li"].id, 4);
    await scoredRound(candidates["Omar Haddad"].id, 2);
    await invoke("reject_candidate", { candidateId: candidates["Sam Ortiz"].id });
    await invoke("archive_candidate", { candidateId: candidates["Lee Chen"].id });
  });
  after(() => app?.close());

  const find = (css) => app.driver.wait(driverUntil.elementLocated(By.css(css)), patience);
  const button = (text) =>
    app.driver.wait(driverUntil.elementLocated(By.xpath(`//button[normalize-space(.)=${JSON.stringify(text)}]`)), patience);
  const contentOffset = () => app.driver.executeScript("return document.querySelector('.quorel-content').scrollTop");

  // The page reads its language and look once when it starts.
  const show = (language, look, hash, ready) => showIn(app.driver, language, look, hash, ready);

  const settleAndSave = async (name) => {
    await restPointer(app.driver);
    await settle(app.driver);
    await saveScreenshot(app.driver, name);
  };

  // Each control of the header: its box, and whether its text runs past it or onto a second line.
  const headerLayout = () =>
    app.driver.executeScript(`
      const header = document.querySelector(".quorel-main-header");
      const box = (element) => {
        const rect = element.getBoundingClientRect();
        return { width: Math.round(rect.width), height: Math.round(rect.height), top: Math.round(rect.top) };
      };
      const title = header.querySelector(".quorel-main-header__title");
      return {
        header: box(header),
        title: { clipped: title.scrollWidth > title.clientWidth },
        controls: [...header.querySelectorAll("button")].map((control) => ({ text: control.textContent, ...box(control) })),
      };`);

  test("the header keeps its height and its controls' size and line with a 120-character title", async () => {
    for (const [language, look] of LOOKS) {
      await show(language, look, `#/roles/${shortRole.id}`, ".quorel-role-view");
      const short = await headerLayout();
      await show(language, look, `#/roles/${longRole.id}`, ".quorel-role-view");
      const long = await headerLayout();
      assert.equal(long.title.clipped, true, "the long title is cut");
      assert.deepEqual(long.header, short.header, `${language} ${look}: the header keeps its box`);
      assert.deepEqual(long.controls, short.controls, `${language} ${look}: the back button, the pill and the menu keep theirs`);
      assert.equal(long.header.height, 67);
      await settleAndSave(`layout-header-long-title-${language}-${look}`);
    }
  });

  test("a view opens at its top, and going back returns to where the user was", async () => {
    const { driver } = app;
    await show("en", "light", "#/dashboard", ".quorel-role-card");
    await driver.executeScript("const box = document.querySelector('.quorel-content'); box.scrollTop = box.scrollHeight;");
    const dashboardOffset = await contentOffset();
    assert.ok(dashboardOffset > 300, `the dashboard scrolls (${dashboardOffset} px)`);
    const cards = await driver.findElements(By.css(".quorel-role-card .quorel-outline-btn"));
    await cards.at(-1).click();
    await find(".quorel-role-view");
    assert.equal(await contentOffset(), 0, "the role opens at its top");

    await (await button("← Back")).click();
    await until(async () => (await contentOffset()) === dashboardOffset, "the dashboard back at its offset");
    // A moment later, once the dashboard has reloaded, it is still there.
    await driver.sleep(500);
    assert.equal(await contentOffset(), dashboardOffset);

    await (await button("New Role +")).click();
    await find("input[placeholder='e.g. Senior Frontend Engineer']");
    assert.equal(await contentOffset(), 0, "the form opens at its top");
    await (await find("input[placeholder='e.g. Senior Frontend Engineer']")).sendKeys("Payments Engineer");
    await (await find("textarea[placeholder='Paste the job description here…']")).sendKeys("Run the payments service.");
    await (await button("Analyze Role")).click();
    await find(".quorel-role-profile");
    await driver.executeScript("const box = document.querySelector('.quorel-content'); box.scrollTop = box.scrollHeight;");
    assert.ok((await contentOffset()) > 300, "the form scrolls");
    await (await button("Create Intelligent Role")).click();
    await until(
      async () => (await driver.findElement(By.css(".quorel-main-header__title")).getAttribute("textContent")) === "Payments Engineer",
      "the created role's view",
    );
    await find(".quorel-role-view");
    assert.equal(await contentOffset(), 0, "the created role opens at its top");
  });
  test("selects are as tall as the text fields beside them, with their arrow at the end they read towards", async () => {
    for (const [language, look] of LOOKS) {
      await show(language, look, "#/dashboard", ".quorel-stats-grid");
      await (await button(language === "ar" ? "+ وظيفة جديدة" : "New Role +")).click();
      await find(".quorel-role-form select");
      const seen = await app.driver.executeScript(`
        const form = document.querySelector(".quorel-role-form");
        const field = form.querySelector("input").getBoundingClientRect().height;
        return [...form.querySelectorAll("select")].map((select) => {
          const style = getComputedStyle(select);
          return {
            height: select.getBoundingClientRect().height - field,
            appearance: style.appearance,
            arrowRoom: parseFloat(style.paddingLeft) > parseFloat(style.paddingRight) ? "left" : "right",
            arrowAt: style.backgroundPositionX.includes("100%") ? "right" : "left",
          };
        });`);
      const side = language === "ar" ? "left" : "right";
      assert.deepEqual(seen, [0, 0].map(() => ({ height: 0, appearance: "none", arrowRoom: side, arrowAt: side })), `${language} ${look}`);
      await settleAndSave(`layout-form-selects-${language}-${look}`);
    }
  });

  // The toast's fill, edge and text against the page and a role card, as the engine draws them.
  const toastColours = (toast) =>
    app.driver.executeScript(`
      const style = getComputedStyle(arguments[0]);
      return {
        fill: style.backgroundColor, edge: style.borderTopColor, edgeWidth: parseFloat(style.borderTopWidth), text: style.color,
        card: getComputedStyle(document.querySelector(".quorel-role-card")).backgroundColor,
        page: getComputedStyle(document.body).backgroundColor,
      };`, toast);

  const assertRaised = (colours, language) => {
    const [fill, edge, text, card, page] = [colours.fill, colours.edge, colours.text, colours.card, colours.page].map(parseRgb);
    const seen = `${language}: ${JSON.stringify(colours)}`;
    assert.ok(luminance(fill) > luminance(card), `the toast is lighter than the cards (${seen})`);
    assert.ok(contrastRatio(fill, page) >= 1.2, `its surface stands off the page at ${contrastRatio(fill, page).toFixed(2)}:1 (${seen})`);
    assert.ok(colours.edgeWidth >= 1 && contrastRatio(edge, page) >= 1.5 && contrastRatio(edge, card) >= 1.5,
      `its edge shows against the page and the cards (${seen})`);
    assert.ok(contrastRatio(text, fill) >= 4.5, `its text reads on it (${seen})`);
  };

  test("a toast shows below the header, clear of the language pill and the menu", async () => {
    for (const [language, look] of LOOKS) {
      await show(language, look, "#/dashboard", ".quorel-quick-actions");
      await (await find(".quorel-quick-actions button")).click();
      const toast = await find(".quorel-toast");
      assert.equal(await toast.getText(), "No candidate email addresses found");
      const overlaps = await app.driver.executeScript(`
        const toast = arguments[0].getBoundingClientRect();
        const header = document.querySelector(".quorel-main-header");
        const apart = (a, b) => a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
        return {
          below: toast.top - header.getBoundingClientRect().bottom,
          covered: [...header.querySelectorAll("button")].filter((c) => !apart(toast, c.getBoundingClientRect())).length,
          inWindow: toast.right <= window.innerWidth - 8,
        };`, toast);
      assert.ok(overlaps.below >= 8, `the toast starts ${overlaps.below} px below the header`);
      assert.deepEqual([overlaps.covered, overlaps.inWindow], [0, true]);
      // The light look's white toast floats on the grey page under a shadow
      // that shows; in the dark look a shadow is black on black, so the toast
      // stands out by a lighter surface and an edge of its own.
      if (look === "dark") assertRaised(await toastColours(toast), language);
      await settleAndSave(`layout-toast-${language}-${look}`);

      // The report view has a toast of its own, with its decision's select beside it.
      await show(language, look, `#/roles/${shortRole.id}/candidates/${candidates["Dana Li"].id}/report`, ".quorel-report-view");
      await (await button("Save Notes")).click();
      const reportToast = await find(".quorel-report-toast");
      await (await button("Edit Decision")).click();
      const [below, covered] = await app.driver.executeScript(`
        const toast = arguments[0].getBoundingClientRect();
        const header = document.querySelector(".quorel-main-header").getBoundingClientRect();
        return [toast.top - header.bottom, toast.top < header.bottom];`, reportToast);
      assert.ok(below >= 8 && !covered, `the report's toast starts ${below} px below the header`);
      await app.driver.executeScript("document.querySelector('select[aria-label=Decision]').scrollIntoView({ block: 'center' })");
      await settle(app.driver);
      await saveScreenshot(app.driver, `layout-report-toast-${language}-${look}`);
    }
  });

  // The distinct tops of the stat cards, each with how many cards stand at it.
  const statRows = () =>
    app.driver.executeScript(`
      const rows = {};
      for (const card of document.querySelectorAll(".quorel-stat-card")) {
        const top = Math.round(card.getBoundingClientRect().top);
        rows[top] = (rows[top] ?? 0) + 1;
      }
      return Object.values(rows);`);

  test("the four stat cards stand in one row, or two by two in a narrow window", async () => {
    const { driver } = app;
    const wide = await driver.manage().window().getRect();
    try {
      for (const [language, look] of LOOKS) {
        await show(language, look, "#/dashboard", ".quorel-stat-card");
        assert.deepEqual(await statRows(), [4], `${language} ${look}: one row of four`);
        await settleAndSave(`layout-dashboard-${language}-${look}`);
      }
      await driver.manage().window().setRect({ width: 900, height: wide.height });
      await until(async () => (await driver.executeScript("return window.innerWidth")) <= 900, "the narrow window");
      for (const [language, look] of LOOKS) {
        await show(language, look, "#/dashboard", ".quorel-stat-card");
        assert.deepEqual(await statRows(), [2, 2], `${language} ${look}: two by two`);
        await settleAndSave(`layout-dashboard-narrow-${language}-${look}`);
      }
    } finally {
      await driver.manage().window().setRect({ width: wide.width, height: wide.height });
    }
  });

  test("pills and statuses: closed and deleted roles, and the decisions and states of candidates", async () => {
    for (const [language, look] of LOOKS) {
      await show(language, look, "#/dashboard", ".quorel-role-card");
      await (await button(language === "ar" ? "إظهار الوظائف المغلقة" : "Show Closed Roles")).click();
      const closed = await find(".quorel-role-card--deleted");
      await app.driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", closed);
      await settleAndSave(`layout-closed-roles-${language}-${look}`);

      await show(language, look, `#/roles/${shortRole.id}`, ".quorel-candidate-list");
      await app.driver.findElement(By.xpath("//div[contains(@class,'quorel-candidate-list__tabs')]/button[4]")).click();
      await until(async () => (await app.driver.findElements(By.css(".quorel-candidate-card"))).length === 4, "all four candidates");
      const tones = await app.driver.executeScript(
        "return [...document.querySelectorAll('.quorel-decision-pill')].map((pill) => pill.dataset.tone).sort()");
      assert.deepEqual(tones, ["hire", "no"]);
      await app.driver.executeScript("document.querySelector('.quorel-candidate-list').scrollIntoView({ block: 'start' })");
      await settleAndSave(`layout-candidate-pills-${language}-${look}`);
    }
  });

  test("the candidate profile has one way back, the header's", async () => {
    for (const [language, look] of LOOKS) {
      await show(language, look, `#/roles/${shortRole.id}/candidates/${candidates["Omar Haddad"].id}/profile`, ".quorel-cprofile-header");
      const backs = await app.driver.executeScript(
        "return [...document.querySelectorAll('button')].filter((b) => b.textContent === arguments[0]).map((b) => Boolean(b.closest('.quorel-main-header')))",
        language === "ar" ? BACK_AR : "← Back");
      assert.deepEqual(backs, [true]);
      await settleAndSave(`layout-candidate-profile-${language}-${look}`);
      await app.driver.executeScript("document.querySelector('.quorel-round-timeline').scrollIntoView({ block: 'center' })");
      await settleAndSave(`layout-candidate-profile-rounds-${language}-${look}`);
    }
  });
});

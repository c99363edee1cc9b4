import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By, until as driverUntil } from "selenium-webdriver";
import { TOKEN_COLOUR } from "./colours.mjs";
import { LOOKS, patience, reloadIn, saveScreenshot, settle, showIn, until } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";

describe("the pipeline board and the candidate list", () => {
  let app;
  let role;
  const ids = {};
  const invoke = (command, args) => app.invoke(command, args);

  before(async () => {
    app = await launchAgainstFakeAiService();
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    role = await invoke("create_role", {
      input: { title: "Data Engineer", seniority: "Mid", jd_text: "Build the warehouse.", hiring_target: 2 },
    });
    // Created oldest first, so the list's newest-first order is the reverse.
    for (const [key, name, email] of [
      ["omar", "Omar Haddad", ""],
      ["dana", "Dana Li", "dana@example.com"],
      ["noor", "Noor Saleh", "noor@example.com"],
      ["layla", "ليلى حسن", "layla@example.com"],
      ["sam", "Sam Ortiz", "sam@example.com"],
    ]) {
      const created = await invoke("create_candidate", {
        input: { role_id: role.id, name, email, resume_text: "Five years of SQL and Python.", preferred_language: "en" },
      });
      ids[key] = created.id;
      // Creation times are stored to the second; a second apart keeps their order.
      await new Promise((done) => setTimeout(done, 1100));
    }
    // Noor's first round is over and scored: the board shows her completed, with a report.
    const round = await invoke("start_interview_session", { candidateId: ids.noor });
    for (const [question, score] of [["Model a slowly changing dimension.", 4], ["Backfill a broken partition.", 5]]) {
      await invoke("save_rubric_score", { sessionId: round.session_id, questionText: question, category: "Technical", score });
    }
    await invoke("end_interview_session", {
      input: { session_id: round.session_id, transcripts: ["Interviewer: Hello."], scores: [4, 5], current_question_index: 2 },
    });
    await invoke("reject_candidate", { candidateId: ids.omar });
    await invoke("archive_candidate", { candidateId: ids.sam });
  });
  after(async () => {
    await app?.close();
  });

  const showRole = async (language = "en", look = "light") => {
    const { driver } = app;
    await reloadIn(driver, language, look, `#/roles/${role.id}`);
    await driver.wait(driverUntil.elementLocated(By.css(".quorel-pipeline-card")), patience);
  };

  const restPointer = async () => {
    await app.driver.actions().move({ x: 4, y: 790 }).move({ x: 2, y: 798 }).perform();
    await settle(app.driver);
  };

  const card = (id) => app.driver.findElement(By.css(`.quorel-pipeline-card[data-candidate-id='${id}']`));
  const column = (stage) => app.driver.findElement(By.css(`.quorel-pipeline-column[data-stage='${stage}']`));
  const columnOf = (id) =>
    app.driver.executeScript(
      `return document.querySelector(".quorel-pipeline-card[data-candidate-id='" + arguments[0] + "']")
         ?.closest(".quorel-pipeline-column")?.dataset.stage ?? null`,
      id,
    );
  const listedNames = () =>
    app.driver.executeScript(
      "return [...document.querySelectorAll('.quorel-candidate-card strong')].map((name) => name.textContent)",
    );
  const button = (label) => app.driver.findElement(By.xpath(`//button[normalize-space(.) = '${label}']`));

  test("a card dragged to In Progress moves there, in the core too", async () => {
    const { driver } = app;
    await showRole();
    assert.equal(await columnOf(ids.dana), "not_started");
    // Neither a rejected nor an archived candidate is on the board.
    assert.equal(await columnOf(ids.omar), null);
    assert.equal(await columnOf(ids.sam), null);

    await driver.executeScript("document.querySelector('.quorel-pipeline-board').scrollIntoView({ block: 'start' })");
    await driver.actions().dragAndDrop(await card(ids.dana), await column("in_progress")).perform();
    const movedByPointer = await until(async () => (await columnOf(ids.dana)) === "in_progress", "", 2000).catch(
      () => false,
    );
    if (!movedByPointer) {
      // The driver's pointer drag starts no HTML drag in this engine; the page
      // gets the same events from a script, with a drag data store of its own.
      await driver.executeScript(
        `const [card, target] = arguments;
         const data = new DataTransfer();
         card.dispatchEvent(new DragEvent("dragstart", { bubbles: true, cancelable: true, dataTransfer: data }));
         target.dispatchEvent(new DragEvent("dragover", { bubbles: true, cancelable: true, dataTransfer: data }));
         target.dispatchEvent(new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: data }));
         card.dispatchEvent(new DragEvent("dragend", { bubbles: true, dataTransfer: data }));`,
        await card(ids.dana),
        await column("in_progress"),
      );
    }
    console.log(`drag started by ${movedByPointer ? "the driver's pointer" : "dispatched drag events"}`);
    await until(async () => (await columnOf(ids.dana)) === "in_progress", "the card in In Progress");
    const pipeline = await invoke("get_role_pipeline_dashboard", { roleId: role.id });
    assert.equal(pipeline.stats.in_progress, 1);
    assert.equal(pipeline.candidates.find((row) => row.id === ids.dana).pipeline_status, "in_progress");
    const heading = await column("in_progress").findElement(By.css("h3")).getText();
    assert.equal(heading, "In Progress (1)");
  });

  test("the list's tabs filter and its sorts order the candidates", async () => {
    await showRole();
    assert.deepEqual(await listedNames(), ["ليلى حسن", "Noor Saleh", "Dana Li"]);
    await button("Rejected Candidates (1)").click();
    await until(async () => (await listedNames()).join() === "Omar Haddad", "the rejected tab");
    // A rejected card keeps its mark as drawn: a 3 px start edge in the warning colour.
    const mark = await app.driver.executeScript(`
      ${TOKEN_COLOUR}
      const drawn = getComputedStyle(document.querySelector(".quorel-candidate-card--rejected"));
      return { width: drawn.borderInlineStartWidth, colour: drawn.borderInlineStartColor, warning: tokenColour("--quorel-warning") };`);
    assert.deepEqual([mark.width, mark.colour], ["3px", mark.warning]);
    await button("Archived Candidates (1)").click();
    await until(async () => (await listedNames()).join() === "Sam Ortiz", "the archived tab");
    await button("All (5)").click();
    await until(async () => (await listedNames()).length === 5, "the all tab");
    assert.deepEqual(await listedNames(), ["Sam Ortiz", "ليلى حسن", "Noor Saleh", "Dana Li", "Omar Haddad"]);
    const sort = app.driver.findElement(By.css("select[aria-label='Sort candidates']"));
    await sort.findElement(By.css("option[value='name']")).click();
    await until(async () => (await listedNames())[0] === "Dana Li", "the name sort");
    assert.deepEqual(await listedNames(), ["Dana Li", "Noor Saleh", "Omar Haddad", "Sam Ortiz", "ليلى حسن"]);
    await sort.findElement(By.css("option[value='status']")).click();
    // Rows of one stage keep the reply's newest-first order.
    await until(async () => (await listedNames()).at(-1) === "Noor Saleh", "the status sort");
    assert.deepEqual(await listedNames(), ["Sam Ortiz", "ليلى حسن", "Omar Haddad", "Dana Li", "Noor Saleh"]);
    await sort.findElement(By.css("option[value='date']")).click();
    await button("Active Candidates (3)").click();
  });

  for (const look of ["light", "dark"]) {
    for (const language of ["en", "ar"]) {
      test(`is drawn in ${language}, ${look}`, async () => {
        const { driver } = app;
        await showRole(language, look);
        const seen = await driver.executeScript(`
          const board = document.querySelector(".quorel-pipeline-board");
          board.scrollIntoView({ block: "start" });
          const first = board.querySelector(".quorel-pipeline-column").getBoundingClientRect();
          const view = document.querySelector(".quorel-role-view").getBoundingClientRect();
          return {
            dir: getComputedStyle(document.querySelector(".quorel-app-shell")).direction,
            firstColumnOnRight: first.left > window.innerWidth / 2 - 100,
            left: view.left, right: window.innerWidth - view.right,
            startBorder: getComputedStyle(document.querySelector(".quorel-pipeline-card .quorel-primary-btn")).borderTopWidth,
          };`);
        assert.equal(seen.dir, language === "ar" ? "rtl" : "ltr");
        assert.equal(seen.firstColumnOnRight, language === "ar", "the first stage starts the reading direction");
        assert.ok(seen.left >= 16 && seen.right >= 16, `the view keeps ${seen.left} and ${seen.right} px from the edges`);
        assert.equal(seen.startBorder, "1px");
        await restPointer();
        await saveScreenshot(driver, `pipeline-board-${language}-${look}`);

        await driver.executeScript(
          "document.querySelector('.quorel-candidate-list').scrollIntoView({ block: 'start' })",
        );
        await driver.findElement(By.xpath("//div[contains(@class,'quorel-candidate-list__tabs')]/button[4]")).click();
        await driver.findElement(By.css(`input[aria-label='Select Dana Li for comparison']`)).click();
        await driver.findElement(By.css(`input[aria-label='Select ليلى حسن for comparison']`)).click();
        await driver.findElement(By.xpath("//div[contains(@class,'quorel-candidate-list__controls')]/button")).click();
        await driver.wait(driverUntil.elementLocated(By.css(".quorel-quick-compare")), patience);
        await restPointer();
        await saveScreenshot(driver, `candidate-list-${language}-${look}`);
      });
    }
  }

  test("the cards of a row, a wrapped name among them, end with View Profile on one line", async () => {
    const { driver } = app;
    const support = await invoke("create_role", { input: { title: "Support Lead", seniority: "Mid", jd_text: "Run support." } });
    const LONG_NAME = "Bartholomew Alexander Montgomery-Fitzwilliam the Third";
    for (const name of [LONG_NAME, "Dana Li", "ليلى حسن"]) {
      await invoke("create_candidate", { input: { role_id: support.id, name, email: "", resume_text: "Support." } });
    }
    for (const [language, look] of LOOKS) {
      await showIn(driver, language, look, `#/roles/${support.id}`, ".quorel-candidate-card");
      const cards = await driver.executeScript(`
        const cards = [...document.querySelectorAll(".quorel-candidate-card")];
        cards[0].scrollIntoView({ block: "center" });
        return cards.map((card) => {
          const box = card.getBoundingClientRect();
          return {
            name: card.querySelector("strong").textContent, nameHeight: card.querySelector("strong").getBoundingClientRect().height,
            top: Math.round(box.top), bottom: box.bottom, button: card.querySelector(".quorel-outline-btn").getBoundingClientRect().bottom,
          };
        });`);
      const what = `${language} ${look}: ${JSON.stringify(cards)}`;
      const long = cards.find((card) => card.name === LONG_NAME);
      assert.ok(cards.every((card) => card.top === long.top), `${what}: the three cards share a row`);
      assert.ok(cards.every((card) => card === long || card.nameHeight < long.nameHeight), `${what}: only the long name wraps`);
      for (const card of cards) {
        assert.ok(Math.abs(card.button - long.button) <= 1, `${what}: ${card.name}'s View Profile ends with the others`);
        assert.ok(Math.abs(card.bottom - card.button - (long.bottom - long.button)) <= 1, `${what}: at its card's bottom`);
      }
      await saveScreenshot(driver, `candidate-cards-row-${language}-${look}`);
    }
  });

  test("Start opens the interview overlay with a first-round screening", async () => {
    const { driver } = app;
    await showRole();
    const main = await driver.getWindowHandle();
    const start = await card(ids.layla).findElement(By.xpath(".//button[normalize-space(.) = 'Start']"));
    await start.click();
    const handles = await until(async () => {
      const all = await driver.getAllWindowHandles();
      return all.length === 2 && all;
    }, "the overlay window");
    await driver.switchTo().window(handles.find((handle) => handle !== main));
    await until(async () => (await driver.executeScript("return window.__QUOREL_IPC__?.label")) === "overlay",
      "the overlay page");
    const active = await app.invoke("get_active_interview", {});
    assert.equal(active.candidate_id, ids.layla);
    assert.equal(active.session_type, "screening");
    assert.equal(active.target_duration_minutes, 30);
    await until(async () => (await driver.executeScript(
      "return document.getElementById('overlay-title')?.textContent")) === active.candidate_name + " · " + active.role_title,
      "the overlay page to render");
    await settle(driver);
    await saveScreenshot(driver, "pipeline-start-overlay");

    await driver.switchTo().window(main);
    assert.equal((await driver.findElements(By.css("[role='alert']"))).length, 0, "no error line");
    await app.invoke("close_interview_overlay", {});
    await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
  });
});

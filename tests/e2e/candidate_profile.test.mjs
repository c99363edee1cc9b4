import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By, until as driverUntil } from "selenium-webdriver";
import { patience, reloadIn, saveScreenshot, settle, until } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";
import { drawnLeftToRight } from "./reading_order.mjs";

describe("the candidate profile", () => {
  let app;
  let role;
  let candidate;
  const rounds = [];
  const invoke = (command, args) => app.invoke(command, args);

  // A round that ran and was reported on, as the overlay leaves it.
  async function reportedRound(lines) {
    const context = await invoke("start_interview_session", { candidateId: candidate.id });
    await invoke("update_session_transcript", { input: { session_id: context.session_id, transcripts: lines } });
    await invoke("generate_interview_report", {
      sessionId: String(context.session_id), transcript: lines.join("\n"), scores: [4, 3],
    });
    return context.session_id;
  }

  before(async () => {
    app = await launchAgainstFakeAiService();
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    role = await invoke("create_role", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "en" },
    });
    candidate = await invoke("create_candidate", {
      input: { role_id: role.id, name: "Dana Li", email: "dana@example.com",
               resume_text: "Ten years of Playwright suites.\nLed a team of four testers.", resume_file_path: "" },
    });
    await invoke("analyze_resume", { candidateId: String(candidate.id) });
    rounds.push(await reportedRound(["Interviewer: Tell me about flaky tests.", "Candidate: I quarantine them first."]));
    rounds.push(await reportedRound(["Interviewer: How do you plan a release?", "Candidate: Risk first, then coverage."]));
  });
  after(async () => {
    await app?.close();
  });

  const find = (css) => app.driver.findElement(By.css(css));
  const button = (label) => app.driver.findElement(By.xpath(`//button[normalize-space(.) = '${label}']`));
  const pageText = () => app.driver.executeScript("return document.querySelector('.quorel-cprofile-view').innerText");
  const toastShows = (text) =>
    until(async () => (await app.driver.executeScript(
      "return document.querySelector('.quorel-toast')?.textContent ?? ''")) === text, `the toast "${text}"`);

  // The page reads its language and look once when it starts.
  const showProfile = async (language = "en", look = "light") => {
    await reloadIn(app.driver, language, look, `#/roles/${role.id}/candidates/${candidate.id}/profile`);
    await app.driver.wait(driverUntil.elementLocated(By.css(".quorel-cprofile-view .quorel-round")), patience);
    await app.driver.actions().move({ x: 4, y: 790 }).perform();
  };

  test("two completed rounds are compared, an interviewer's input saved and the final decision made", async () => {
    await showProfile();
    assert.equal((await app.driver.findElements(By.css(".quorel-round--completed"))).length, 2);
    // Both reports recommend a strong hire.
    assert.match(await pageText(), /2 of 2 rounds recommend hire · Current: Pending/);

    await find("input[aria-label='Select session 2 for comparison']").click();
    await find("input[aria-label='Select session 1 for comparison']").click();
    await until(async () => (await pageText()).includes("AI insight: Scores held at 4; grow CI pipeline depth."),
      "the comparison insight");
    assert.equal((await app.driver.findElements(By.css(".quorel-round-comparison__card"))).length, 2);
    await app.driver.executeScript("document.querySelector('.quorel-round-comparison').scrollIntoView({ block: 'center' })");
    await settle(app.driver);
    await saveScreenshot(app.driver, "candidate-profile-comparison-en-light");
    const compare = JSON.parse(app.service.requests.at(-1).body).messages.at(-1).content;
    assert.match(compare, /Compare these interview sessions for the same candidate/);

    await find(".quorel-your-input input[type='number']").sendKeys("4.5");
    await button("Submit").click();
    await toastShows("Your input was saved");
    await until(async () => (await app.driver.findElements(By.css(".quorel-round"))).length === 2, "the reloaded rounds");
    const latest = await invoke("get_session", { sessionId: rounds[1] });
    assert.equal(JSON.parse(latest.final_scores_json).overall, 4.5);

    await button("More Info").click();
    await toastShows("Final decision: more info");
    await until(async () => (await pageText()).includes("2 of 2 rounds recommend hire · Current: MORE INFO"),
      "the current decision");
    assert.equal((await invoke("get_candidate", { id: candidate.id })).final_decision, "MORE INFO");
  });

  for (const language of ["en", "ar"]) {
    for (const look of ["light", "dark"]) {
      test(`the profile and the start dialog in ${language}, ${look}`, async () => {
        const { driver } = app;
        await showProfile(language, look);
        assert.equal(await driver.executeScript("return document.documentElement.dir"), language === "ar" ? "rtl" : "ltr");
        await saveScreenshot(driver, `candidate-profile-${language}-${look}`);
        await driver.executeScript("document.querySelector('.quorel-match-card').scrollIntoView({ block: 'start' })");
        await saveScreenshot(driver, `candidate-profile-analysis-${language}-${look}`);
        await driver.executeScript("document.querySelector('.quorel-round-timeline').scrollIntoView({ block: 'start' })");
        await saveScreenshot(driver, `candidate-profile-history-${language}-${look}`);
        assert.equal(await drawnLeftToRight(driver, ".quorel-cprofile-view", "+ Start New Round"), true,
          "the plus sign leads the English label");
        await driver.executeScript("document.querySelector('.quorel-cprofile-header button').click()");
        await driver.wait(driverUntil.elementLocated(By.css(".quorel-start-round")), patience);
        await settle(driver);
        await saveScreenshot(driver, `candidate-profile-start-dialog-${language}-${look}`);
        // The round numbers, the score's scale and every other number read in the page's digits.
        const numbered = await driver.executeScript(`return [
          document.querySelector(".quorel-start-round h2").textContent,
          document.querySelector(".quorel-start-round > .quorel-dialog__header + .quorel-muted").textContent,
          document.querySelector(".quorel-start-round > .quorel-row-actions button").textContent,
          document.querySelector(".quorel-your-input input").placeholder,
        ]`);
        const digits = language === "ar" ? /[٠-٩]/ : /[0-9]/;
        const foreign = language === "ar" ? /[0-9]/ : /[٠-٩]/;
        for (const shown of numbered) assert.ok(digits.test(shown) && !foreign.test(shown), `${shown} in ${language} digits`);
        assert.equal(
          await drawnLeftToRight(driver, ".quorel-start-round > .quorel-dialog__header + .quorel-muted", "Previous sessions:"),
          true, "the English lead-in keeps its colon at its end");
        const [type, length] = await driver.executeScript(
          "return [...document.querySelectorAll('.quorel-start-round select')].map((s) => s.value)");
        assert.deepEqual([type, length], ["technical", "45"]);
        await driver.executeScript("document.querySelector('.quorel-start-round').parentElement.click()");
        await until(async () => (await driver.findElements(By.css(".quorel-start-round"))).length === 0, "the dialog to close");
      });
    }
  }
});

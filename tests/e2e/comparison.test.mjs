import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { By, until as driverUntil } from "selenium-webdriver";
import { launchInOwnHome, patience, reloadIn, saveScreenshot, settle, until } from "./driver.mjs";
import { withUnwritableDownloads } from "./unwritable_downloads.mjs";

const FILE_NAME = "sales-marketing-lead-candidate-comparison.csv";

// The rows as the core orders them (by name), whatever the view shows; the
// decisions and rationales are the core's own.
const EXPECTED_CSV = [
  '"Candidate","Match %","Experience","Technical","Communication","Culture Fit","Leadership","Problem Solving","Final Score","Decision","Rationale","Status","Breakdown"',
  `"'=Omar Haddad","0","","0.0","0.0","0.0","0.0","2.0","2.0","No","Below expectations. Significant gaps in key areas.","active","Round 1: How do you set a quota? [Problem Solving 2/5 — No method]"`,
  '"Dana Li","0","","5.0","4.0","0.0","0.0","0.0","4.6","Strong Hire","Exceptional candidate. Exceeds requirements across all dimensions.","active","Round 1: Which channel first | and why? [Technical 5/5 — Said ""partners"" with numbers] | Round 1: Tell us about a lost deal. [Communication 4/5]"',
  '"Sam Reyes","0","","0.0","0.0","0.0","0.0","0.0","0.0","Strong No","Does not meet minimum requirements. Not recommended.","active",""',
].join("\n");

describe("the candidate comparison", () => {
  let app;
  let role;
  const invoke = (command, args) => app.invoke(command, args);

  before(async () => {
    app = await launchInOwnHome();
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    role = await invoke("create_role", {
      input: { title: "Sales & Marketing Lead", seniority: "Senior", jd_text: "Grow the regional pipeline.", hiring_target: 1 },
    });
    const candidate = (name) =>
      invoke("create_candidate", { input: { role_id: role.id, name, email: "", resume_text: "", resume_file_path: "" } });
    const scoredRound = async (person, scores) => {
      const round = await invoke("start_interview_session", { candidateId: person.id });
      for (const [questionText, category, score, rationale] of scores) {
        await invoke("save_rubric_score", { sessionId: round.session_id, questionText, category, score, rationale });
      }
      await invoke("end_interview_session", {
        input: { session_id: round.session_id, transcripts: ["Interviewer: Hello."], scores: scores.map((s) => s[2]),
                 current_question_index: scores.length },
      });
    };
    const dana = await candidate("Dana Li");
    const omar = await candidate("=Omar Haddad");
    await candidate("Sam Reyes");
    await scoredRound(dana, [
      ["Which channel first | and why?", "Technical", 5, 'Said "partners" with numbers'],
      ["Tell us about a lost deal.", "Communication", 4, ""],
    ]);
    await scoredRound(omar, [["How do you set a quota?", "Problem Solving", 2, "No method"]]);
  });
  after(async () => {
    await app?.close();
  });

  const button = (label) => app.driver.findElement(By.xpath(`//button[normalize-space(.) = '${label}']`));
  const downloads = () => readdirSync(join(app.home, "Downloads")).sort();

  // The page reads its language and look once when it starts.
  const openComparison = async (language, look) => {
    const { driver } = app;
    await reloadIn(driver, language, look, `#/roles/${role.id}`);
    await driver.wait(driverUntil.elementLocated(By.css(".quorel-role-action-bar")), patience);
    await driver.findElement(By.xpath("//button[contains(., '📊')]")).click();
    await driver.wait(driverUntil.elementLocated(By.css(".quorel-compare-table")), patience);
  };

  const shownNames = () =>
    app.driver.executeScript(
      "return [...document.querySelectorAll('.quorel-compare-row strong')].map((name) => name.textContent)",
    );

  test("sorts and filters on screen but exports every row to the Downloads folder, never overwriting", async () => {
    await openComparison("en", "light");
    assert.deepEqual(await shownNames(), ["Dana Li", "=Omar Haddad", "Sam Reyes"]);
    await button("Candidate").click();
    await button("Candidate ↑").click();
    assert.deepEqual(await shownNames(), ["Sam Reyes", "Dana Li", "=Omar Haddad"]);

    await button("Export CSV").click();
    const saved = join(app.home, "Downloads", FILE_NAME);
    await until(() => existsSync(saved) && app.output.text.includes(`UI: download saved ${saved}\n`), "the saved file");
    assert.equal(readFileSync(saved, "utf8"), EXPECTED_CSV);

    await button("Export CSV").click();
    const second = join(app.home, "Downloads", "sales-marketing-lead-candidate-comparison (2).csv");
    await until(() => app.output.text.includes(`UI: download saved ${second}\n`), "the second file");
    assert.deepEqual(downloads(), ["sales-marketing-lead-candidate-comparison (2).csv", FILE_NAME]);
    assert.equal(readFileSync(second, "utf8"), EXPECTED_CSV);
    assert.equal(await app.driver.executeScript("return document.querySelectorAll('.quorel-compare [role=alert]').length"), 0);
    // The page stays where it was.
    assert.match(await app.driver.getCurrentUrl(), new RegExp(`#/roles/${role.id}$`));
  });

  for (const [language, look, exportLabel] of [["en", "light", "Export CSV"], ["ar", "dark", "تصدير CSV"]]) {
    test(`says why a download was not saved and leaves the page where it was (${language}, ${look})`, async () => {
      const failedBefore = (app.output.text.match(/UI: download failed: /g) ?? []).length;
      const savedBefore = (app.output.text.match(/UI: download saved /g) ?? []).length;
      await openComparison(language, look);
      await withUnwritableDownloads(app.home, async () => {
        await button(exportLabel).click();
        await until(() => (app.output.text.match(/UI: download failed: Failed to locate Downloads: .+\n/g) ?? []).length > failedBefore,
          "the failure line");
        const shown = await until(() => app.driver.executeScript(
          "return document.querySelector('.quorel-compare [role=alert]')?.textContent ?? null"), "the dialog's error");
        assert.match(shown, /^CSV export failed: Failed to locate Downloads: .+$/);
        assert.equal((app.output.text.match(/UI: download saved /g) ?? []).length, savedBefore);
        assert.match(await app.driver.getCurrentUrl(), new RegExp(`#/roles/${role.id}$`));
        await app.driver.actions().move({ x: 2, y: 2 }).perform();
        await settle(app.driver);
        await saveScreenshot(app.driver, `comparison-export-failed-${language}-${look}`);
      });
    });
  }

  for (const look of ["light", "dark"]) {
    for (const language of ["en", "ar"]) {
      test(`is laid out in ${language}, ${look}, with a breakdown open`, async () => {
        const { driver } = app;
        await openComparison(language, look);
        await driver.findElement(By.css(".quorel-compare-row .quorel-compare-actions button:last-child")).click();
        await driver.wait(driverUntil.elementLocated(By.css(".quorel-compare-breakdown")), patience);
        const seen = await driver.executeScript(`
          const card = document.querySelector(".quorel-compare").getBoundingClientRect();
          const frame = document.querySelector(".quorel-compare-table-frame");
          return { dir: getComputedStyle(document.querySelector(".quorel-compare")).direction,
                   left: card.left, right: window.innerWidth - card.right, top: card.top,
                   hiddenColumns: frame.scrollWidth - frame.clientWidth };`);
        assert.equal(seen.dir, language === "ar" ? "rtl" : "ltr");
        assert.ok(seen.left >= 16 && seen.right >= 16 && seen.top >= 16, `the dialog keeps off the edges: ${JSON.stringify(seen)}`);
        // The whole table fits the default window: no column hides behind a sideways scroll.
        assert.equal(seen.hiddenColumns, 0);
        await driver.actions().move({ x: 2, y: 2 }).perform();
        await settle(driver);
        await saveScreenshot(driver, `comparison-${language}-${look}`);
      });
    }
  }
});

// The archived candidates dialog, as the dashboard's "All Archived Candidates"
// and a role view's "Archived Candidates" open it: a candidate deleted for
// good from it is gone from the core, the dialog and the lists behind it, and
// a refusal is told inside the dialog, not on the view it covers.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By, until as driverUntil } from "selenium-webdriver";
import { confirmationGone, pageConfirmation } from "./page_confirmation.mjs";
import { LOOKS, invokeFromPage, launchInOwnHome, patience, restPointer, saveScreenshot, settle, showIn, until } from "./driver.mjs";

describe("the archived candidates dialog", () => {
  let app;
  let role;
  let ada;
  const invoke = (command, args) => app.invoke(command, args);

  before(async () => {
    app = await launchInOwnHome();
    ada = await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    role = await invoke("create_role", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "en" },
    });
  });
  after(() => app?.close());

  const archivedCandidate = async (name, email) => {
    const { id } = await invoke("create_candidate", {
      input: { role_id: role.id, name, email, resume_text: "Ten years of testing.", resume_file_path: "" },
    });
    await invoke("archive_candidate", { candidateId: id });
    return id;
  };

  // Where the dialog opens from: the view, the button that opens it in each
  // language, and what that view shows of the role's candidates.
  const OPENERS = [
    {
      from: "the dashboard",
      hash: () => "#/dashboard",
      ready: ".quorel-role-card",
      button: { en: "All Archived Candidates", ar: "جميع المرشحين المؤرشفين" },
      // The role's card counts every candidate not deleted, archived ones included.
      listed: () => app.driver.executeScript(
        "return document.querySelector('.quorel-role-card')?.innerText.match(/(\\d+) candidates/)?.[1] ?? null"),
      expected: async () => {
        const { roles } = await invoke("get_main_dashboard", {});
        return String(roles.find((entry) => entry.role.id === role.id).total_candidates);
      },
    },
    {
      from: "the role's view",
      hash: () => `#/roles/${role.id}`,
      ready: ".quorel-candidate-list",
      button: { en: "Archived Candidates", ar: "المرشحون المؤرشفون" },
      // The list's tab of archived candidates counts them.
      listed: () => app.driver.executeScript(
        "return [...document.querySelectorAll('.quorel-candidate-list__tab')].find((tab) => tab.textContent.startsWith('Archived'))?.textContent ?? null"),
      expected: async () => {
        const { candidates } = await invoke("get_role_pipeline_dashboard", { roleId: role.id });
        return `Archived Candidates (${candidates.filter((row) => row.is_archived).length})`;
      },
    },
  ];

  const dialog = () => app.driver.wait(driverUntil.elementLocated(By.css("[role='dialog']")), patience);
  const rowXpath = (name) => `//li[@class='quorel-archived-row'][span[1][starts-with(normalize-space(.), '${name}')]]`;
  const row = (name) => app.driver.wait(driverUntil.elementLocated(By.xpath(rowXpath(name))), patience);
  const rowShown = async (name) => (await app.driver.findElements(By.xpath(rowXpath(name)))).length > 0;
  // The texts of the error lines inside the dialog and of the view's error line behind it.
  const errorLines = () => app.driver.executeScript(`
    const texts = (css) => [...document.querySelectorAll(css)].map((line) => line.textContent);
    return { dialog: texts("[role='dialog'] [role='alert']"), view: texts(".quorel-content > .quorel-error-line") };`);

  async function openDialog(opener, language = "en", look = "light") {
    await showIn(app.driver, language, look, opener.hash(), opener.ready);
    const label = opener.button[language];
    await (await app.driver.findElement(By.xpath(`//button[normalize-space(.) = '${label}']`))).click();
    return dialog();
  }

  // Presses Delete Permanently on the row of `name` and accepts the confirmation.
  async function deleteForGood(name) {
    await (await row(name)).findElement(By.xpath(".//button[normalize-space(.) = 'Delete Permanently']")).click();
    const { question, buttons } = await pageConfirmation(app.driver);
    assert.ok(question.includes(name), question);
    const confirm = buttons.at(-1);
    await (await app.driver.findElement(By.xpath(`//*[contains(@class, 'quorel-confirmation')]//button[normalize-space(.) = '${confirm}']`))).click();
    await confirmationGone(app.driver);
  }

  // Until the row of `name` is gone or an error line shows anywhere: what the lines then say.
  const outcomeOfDeleting = (name) =>
    until(async () => {
      const lines = await errorLines();
      return (!(await rowShown(name)) || lines.dialog.length + lines.view.length > 0) && lines;
    }, `the deletion of ${name} to end`);

  // Deletes the candidates of `ids` for good, through the core.
  const removeAll = async (ids) => {
    for (const id of ids) {
      if (!(await invokeFromPage(app.driver, "get_candidate", { id })).ok) continue;
      await invoke("delete_candidate", { candidateId: id });
      await invoke("permanently_delete_candidate", { candidateId: id });
    }
  };

  const nameLine = async (name) => (await row(name)).findElement(By.css("span")).getText();

  for (const opener of OPENERS) {
    test(`Delete Permanently in the dialog opened from ${opener.from} deletes the candidate for good, and the view behind shows it`, async () => {
      const kept = await archivedCandidate("Sara Khan", "");
      const id = await archivedCandidate("Lina Haddad", "lina@example.com");
      try {
        await openDialog(opener);
        await row("Lina Haddad");
        await until(async () => (await opener.listed()) === (await opener.expected()), "the view to count the candidates");

        await deleteForGood("Lina Haddad");
        assert.deepEqual(await outcomeOfDeleting("Lina Haddad"), { dialog: [], view: [] });
        assert.equal(await rowShown("Lina Haddad"), false);
        const read = await invokeFromPage(app.driver, "get_candidate", { id });
        assert.equal(read.ok, false, "the candidate is gone from the core");
        const expected = await opener.expected();
        await until(async () => (await opener.listed()) === expected, `the view behind to show ${expected}`);
        assert.equal(await nameLine("Sara Khan"), "Sara Khan", "a candidate without an address is written by name alone");
      } finally {
        await removeAll([kept, id]);
      }
    });
  }

  // What happens to a listed candidate between the dialog's opening and the
  // press, the refusal that follows, and the stage the candidate is left in.
  const MEANWHILE = [
    {
      what: "it was deleted for good elsewhere",
      happen: (id) => removeAll([id]),
      refusal: (id) => `Candidate ${id} not found`,
      softDeleted: false,
    },
    {
      // The soft delete is an archiving right a recruiter has; the permanent one is not.
      what: "the active user became a recruiter",
      happen: async () => {
        const rea = await invoke("save_team_user", { input: { name: "Rea", email: "rea@example.com", role: "recruiter" } });
        await invoke("switch_active_user", { userId: rea.id });
      },
      refusal: () => "403 Forbidden: recruiter cannot perform delete_candidate",
      softDeleted: true,
    },
  ];

  for (const meanwhile of MEANWHILE) {
    test(`a refusal shows inside the dialog and the row stays, when ${meanwhile.what}`, async () => {
      const [opener] = OPENERS;
      const id = await archivedCandidate("Omar Haddad", "omar@example.com");
      try {
        await openDialog(opener);
        assert.equal(await nameLine("Omar Haddad"), "Omar Haddad · omar@example.com");
        await meanwhile.happen(id);
        await deleteForGood("Omar Haddad");
        assert.deepEqual(await outcomeOfDeleting("Omar Haddad"), { dialog: [meanwhile.refusal(id)], view: [] });
        assert.equal(await rowShown("Omar Haddad"), true);
        if (meanwhile.softDeleted) {
          assert.equal((await invoke("get_candidate", { id })).pipeline_stage, "deleted");
          // The soft delete that went through counts the candidate out of the role at once.
          const expected = await opener.expected();
          await until(async () => (await opener.listed()) === expected, `the view behind to show ${expected}`);
        }
      } finally {
        await invoke("switch_active_user", { userId: ada.id });
        await removeAll([id]);
      }
    });
  }

  test("the dialog with a candidate without an address and a refusal inside it, in every look", async () => {
    const [opener] = OPENERS;
    const kept = [await archivedCandidate("Sara Khan", ""), await archivedCandidate("ليلى حسن", "layla@example.com")];
    try {
      for (const [language, look] of LOOKS) {
        const id = await archivedCandidate("Omar Haddad", "omar@example.com");
        const card = await openDialog(opener, language, look);
        await row("Omar Haddad");
        await removeAll([id]);
        await deleteForGood("Omar Haddad");
        assert.deepEqual(await outcomeOfDeleting("Omar Haddad"), { dialog: [`Candidate ${id} not found`], view: [] });
        const fits = await app.driver.executeScript("return arguments[0].scrollWidth <= arguments[0].clientWidth", card);
        assert.equal(fits, true, `${language} ${look}: the dialog is as wide as its card`);
        await restPointer(app.driver);
        await settle(app.driver);
        await saveScreenshot(app.driver, `archived-dialog-refusal-${language}-${look}`);
      }
    } finally {
      await removeAll(kept);
    }
  });
});

// The main window as a hiring team uses it: a role made from its job
// description, its view, the dashboard's list, and the admin panel; the
// shell's layout in both languages and both looks.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { PNG } from "pngjs";
import { By, until as driverUntil } from "selenium-webdriver";
import { tokenColour } from "./colours.mjs";
import { LOOKS, invokeFromPage, patience, restPointer, saveScreenshot, settle, showIn, takeScreenshot, until } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";
import { pageConfirmation } from "./page_confirmation.mjs";

const TITLE = "Backend Engineer (Payments) v2";

describe("the main window", () => {
  let app;
  before(async () => {
    app = await launchAgainstFakeAiService();
    await app.invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
  });
  after(() => app?.close());

  const find = (css) => app.driver.wait(driverUntil.elementLocated(By.css(css)), patience);
  const button = (text) =>
    app.driver.wait(driverUntil.elementLocated(By.xpath(`//button[normalize-space(.)=${JSON.stringify(text)}]`)), patience);
  const style = (element, property) =>
    app.driver.executeScript("return getComputedStyle(arguments[0])[arguments[1]]", element, property);

  // The page reads its language and look once when it starts.
  const showDashboardIn = (language, look) => showIn(app.driver, language, look, "#/dashboard", ".quorel-stats-grid");

  const settleAndSave = async (name) => {
    await settle(app.driver);
    await saveScreenshot(app.driver, name);
  };

  // The shell's direction, the header's, and how far the view keeps from the window's sides.
  const shellLayout = () =>
    app.driver.executeScript(`
      const view = document.querySelector(".quorel-content > :not(.quorel-toast, .quorel-error-line)").getBoundingClientRect();
      return {
        shell: getComputedStyle(document.querySelector(".quorel-app-shell")).direction,
        header: getComputedStyle(document.querySelector(".quorel-main-header")).direction,
        left: view.left, right: window.innerWidth - view.right,
      };`);

  const assertShellLayout = async (language) => {
    const seen = await shellLayout();
    assert.deepEqual([seen.shell, seen.header], [language === "ar" ? "rtl" : "ltr", "ltr"]);
    assert.ok(seen.left >= 24 && seen.right >= 24, `the view keeps ${seen.left} and ${seen.right} px from the sides`);
  };

  const openForm = async (language) => {
    await (await button(language === "ar" ? "+ وظيفة جديدة" : "New Role +")).click();
    await (await find("input[placeholder='e.g. Senior Frontend Engineer']")).sendKeys(TITLE);
    await (await find("textarea[placeholder='Paste the job description here…']")).sendKeys(
      "Own the payments service and run it in production.",
    );
    await (await button("Analyze Role")).click();
    await find(".quorel-role-profile");
  };

  const scrollTo = (element, block = "start") =>
    app.driver.executeScript("arguments[0].scrollIntoView({ block: arguments[1] })", element, block);

  const openRoleView = async () => {
    await (await find(".quorel-role-card .quorel-outline-btn")).click();
    await find(".quorel-role-view");
  };

  const toastSays = (text) =>
    until(async () => {
      const toasts = await app.driver.findElements(By.css(".quorel-toast"));
      return toasts.length > 0 && (await toasts[0].getText()) === text;
    }, `the toast "${text}"`);

  const openMenu = async () => {
    await (await find(".quorel-main-header__end button:last-child")).click();
    return find(".quorel-menu-panel");
  };

  const openAdminPanel = async () => {
    await (await openMenu()).findElement(By.xpath(".//button[normalize-space(.)='Admin Panel']")).click();
    return find(".quorel-admin-card");
  };

  test("an empty dashboard offers the first role", async () => {
    await showDashboardIn("en", "light");
    await app.driver.findElement(By.xpath("//*[normalize-space(.)='No active roles yet']"));
    await button("+ Create your first role");
  });

  test("a role made from its job description opens in its view and is listed on the dashboard", async () => {
    const { driver } = app;
    await showDashboardIn("en", "light");
    await openForm("en");
    const profileText = await (await find(".quorel-role-profile-json")).getAttribute("value");
    assert.equal(JSON.parse(profileText).role_category, "technical_engineering");
    await (await find("textarea[placeholder^='Company values']")).sendKeys("Probe on-call habits.");
    await (await button("Create Intelligent Role")).click();

    await until(
      async () => (await driver.findElement(By.css(".quorel-main-header__title")).getAttribute("textContent")) === TITLE,
      "the role's view",
    );
    assert.match(await driver.executeScript("return location.hash"), /^#\/roles\/\d+$/);
    const roleId = Number((await driver.executeScript("return location.hash")).split("/")[2]);
    const stored = await invokeFromPage(driver, "get_role", { id: roleId });
    assert.equal(stored.value.company_context, "Probe on-call habits.");
    assert.equal(await driver.executeScript(`return localStorage.getItem("quorel:role-language:${roleId}")`), "en");

    await (await button("Edit Role")).click();
    const bank = await find(".quorel-question-bank h3");
    assert.equal(await bank.getText(), "Technical Deep-Dive Bank (12) — auto-selected");
    await (await find("textarea[placeholder^='Assigned topic']")).sendKeys("Ask about the last outage.");
    await (await button("Save Role Details")).click();
    await until(
      async () => (await invokeFromPage(driver, "get_role", { id: roleId })).value.notes === "Ask about the last outage.",
      "the notes to be saved",
    );

    await (await button("← Back")).click();
    const card = await find(".quorel-role-card-title");
    assert.equal(await card.getAttribute("textContent"), TITLE);
  });

  test("a role closed from its view, after the confirmation, is reopened from the dashboard", async () => {
    const { driver } = app;
    await showDashboardIn("en", "light");
    await openRoleView();
    await (await button("Close Role")).click();
    assert.equal((await pageConfirmation(driver)).question, `Close ${TITLE}? It will become read-only.`);
    await (await button("Confirm")).click();
    await toastSays("Role closed — moved out of Active");
    assert.equal(await driver.executeScript("return location.hash"), "#/dashboard");
    await driver.findElement(By.xpath("//*[normalize-space(.)='No active roles yet']"));

    await (await button("Show Closed Roles")).click();
    await (await button("Reopen Role")).click();
    await toastSays("Role marked Active");
    await (await button("Hide Closed Roles")).click();
    const card = await find(".quorel-role-card-title");
    assert.equal(await card.getAttribute("textContent"), TITLE);
  });

  test("a toast lets a click on the header button under it through", async () => {
    const { driver } = app;
    await showDashboardIn("en", "light");
    // No candidate has an address yet, and this toast stays until another replaces it.
    await (await button("Email All Candidates")).click();
    await toastSays("No candidate email addresses found");
    await openRoleView();
    const deleteRole = await button("Delete Role");
    const covered = await driver.executeScript(`
      const toast = document.querySelector(".quorel-toast").getBoundingClientRect();
      const target = arguments[0].getBoundingClientRect();
      return toast.left < target.right && target.left < toast.right && toast.top < target.bottom && target.top < toast.bottom;`,
      deleteRole);
    assert.ok(covered, "the toast lies over Delete Role");
    const roleId = Number((await driver.executeScript("return location.hash")).split("/")[2]);
    await deleteRole.click();
    await until(async () => (await invokeFromPage(driver, "get_role", { id: roleId })).value.status === "deleted",
      "the role to be deleted");
    await app.invoke("restore_role", { roleId });
  });

  test("the form with its profile, in every look", async () => {
    for (const [language, look] of LOOKS) {
      await showDashboardIn(language, look);
      await openForm(language);
      await assertShellLayout(language);
      const title = await find("input[placeholder='e.g. Senior Frontend Engineer']");
      assert.equal(await title.getAttribute("dir"), "auto");
      assert.equal(await style(title, "direction"), "ltr", "a Latin title keeps its own direction");
      const json = await style(await find(".quorel-role-profile-json"), "textAlign");
      assert.ok(["left", "start"].includes(json), `the profile JSON is aligned ${json}, not from the left`);
      await settleAndSave(`main-form-${language}-${look}`);
      await scrollTo(await find(".quorel-role-profile-box"));
      await settleAndSave(`main-form-profile-${language}-${look}`);
    }
  });

  test("the dashboard with a role, in every look", async () => {
    for (const [language, look] of LOOKS) {
      await showDashboardIn(language, look);
      await find(".quorel-role-card-title");
      await assertShellLayout(language);
      await scrollTo(await find(".quorel-role-grid"), "center");
      await settleAndSave(`main-dashboard-role-${language}-${look}`);
    }
  });

  test("the menu sits on the reading end of the window, in every look", async () => {
    for (const [language, look] of LOOKS) {
      await showDashboardIn(language, look);
      const panel = await openMenu();
      const { left, right } = await app.driver.executeScript(
        "const box = arguments[0].getBoundingClientRect(); return { left: box.left, right: window.innerWidth - box.right };",
        panel,
      );
      if (language === "ar") assert.equal(left, 0, "the Arabic menu opens on the left");
      else assert.equal(right, 0, "the English menu opens on the right");
      await assertShellLayout(language);
      await settleAndSave(`main-menu-${language}-${look}`);
    }
  });

  test("the admin panel adds a member, changes a role and shows the role's creation in the log", async () => {
    const { driver } = app;
    await showDashboardIn("en", "light");
    const panel = await openAdminPanel();
    await (await panel.findElement(By.css("input[aria-label='Name']"))).sendKeys("Sam O.");
    await (await panel.findElement(By.css("input[aria-label='Email']"))).sendKeys("sam@example.com");
    await panel.findElement(By.css("select[aria-label='New member role'] option[value='recruiter']")).click();
    await (await button("Add Member")).click();

    const samRole = await find("select[aria-label='Role of Sam O.']");
    assert.equal(await samRole.getAttribute("value"), "recruiter");
    assert.equal(await (await find("input[aria-label='Name']")).getAttribute("value"), "", "the new member row is cleared");
    await samRole.findElement(By.css("option[value='hiring_manager']")).click();
    const saved = await until(async () => {
      const users = await invokeFromPage(driver, "list_team_users");
      const sam = users.value.find((user) => user.name === "Sam O.");
      return sam?.role === "hiring_manager" && sam;
    }, "the changed role to be stored");
    assert.equal(saved.email, "sam@example.com");

    const log = await find(".quorel-admin-audit");
    await until(async () => (await log.getText()).includes("create_role"), "create_role in the audit log");
    assert.match(await log.getText(), /Ada · create_role · role #\d+/);
    await (await button("✕ Close")).click();
    await driver.wait(async () => (await driver.findElements(By.css(".quorel-admin-card"))).length === 0, patience);
    await find(".quorel-stats-grid");
  });

  test("the admin panel's Export All Data saves a copy of the whole database in the Downloads folder", async () => {
    await showDashboardIn("en", "light");
    const panel = await openAdminPanel();
    await (await button("Export All Data")).click();
    const status = await until(async () => {
      const shown = await panel.findElements(By.css("[role='status']"));
      return shown.length > 0 && (await shown[0].getText());
    }, "the export's notice");
    const saved = join(app.home, "Downloads", "quorel-all-data.sqlite3");
    assert.equal(status, `Exported to ${saved}`);
    const copy = readFileSync(saved);
    assert.equal(copy.subarray(0, 16).toString("latin1"), "SQLite format 3\0");
    assert.ok(copy.includes(TITLE), "the copy holds the role made above");
    await (await button("✕ Close")).click();
  });

  // The text and edge colours of each button matching `css`, by its text.
  const buttonColours = (css) =>
    app.driver.executeScript(`
      return [...document.querySelectorAll(arguments[0])].map((button) => {
        const style = getComputedStyle(button);
        return [button.textContent, style.color, style.borderColor];
      });`, css);

  test("the admin panel's destructive buttons take the error colour, the main window's danger buttons keep the warning colour", async () => {
    const [role] = (await invokeFromPage(app.driver, "list_roles", { includeClosed: false })).value;
    const { id } = await app.invoke("create_candidate", {
      input: { role_id: role.id, name: "Lee Chen", email: "lee@example.com", resume_text: "Ten years of QA.", resume_file_path: "" },
    });
    await app.invoke("archive_candidate", { candidateId: id });

    for (const [language, look] of LOOKS) {
      await showDashboardIn(language, look);
      await openRoleView();
      const warning = await tokenColour(app.driver, "--quorel-warning");
      const roleButtons = language === "ar" ? ["حذف الوظيفة", "إغلاق الوظيفة"] : ["Delete Role", "Close Role"];
      assert.deepEqual(await buttonColours(".quorel-role-view .quorel-danger-btn"),
        roleButtons.map((text) => [text, warning, warning]), `${language} ${look}: the role's view`);

      await openAdminPanel();
      await find("select[aria-label='Role of Sam O.']");
      await button("Delete Permanently");
      const error = await tokenColour(app.driver, "--quorel-error");
      assert.deepEqual(await buttonColours(".quorel-admin-card .quorel-danger-btn"),
        ["Remove", "Remove", "Delete Permanently"].map((text) => [text, error, error]), `${language} ${look}: the admin panel`);
    }
  });

  // The box of each control of each row of the Team Members section, by column.
  const teamColumns = () =>
    app.driver.executeScript(`
      const section = document.querySelector(".quorel-admin-card input[aria-label='Member name']").closest("section");
      const rows = [...section.querySelectorAll(":scope > :is(div, form)")];
      return rows.map((row) => [...row.querySelectorAll("input, select, button")].map((control) => {
        const box = control.getBoundingClientRect();
        return { left: box.left, width: box.width, height: box.height };
      }));`);

  test("the admin panel, in every look", async () => {
    for (const [language, look] of LOOKS) {
      await showDashboardIn(language, look);
      const card = await openAdminPanel();
      await find("select[aria-label='Role of Sam O.']");
      assert.equal(await style(card, "direction"), "ltr", "the panel's English texts read left to right");
      assert.equal(await style(await card.findElement(By.css("h2")), "textAlign"), "left", "and start on the left");
      const name = await find("input[aria-label='Member name']");
      assert.equal(await style(name, "direction"), "ltr");

      // Name, e-mail, role and button: the new member's row lines up with the members' rows.
      const [first, ...others] = await teamColumns();
      assert.equal(others.length, 2, "two members and the new member's row");
      for (const row of others) {
        assert.equal(row.length, 4);
        row.forEach((control, column) => {
          for (const edge of ["left", "width"]) {
            assert.ok(Math.abs(control[edge] - first[column][edge]) <= 1,
              `${language} ${look}: column ${column + 1}'s ${edge} is ${control[edge]} px against ${first[column][edge]} px`);
          }
        });
      }
      const heights = [first, ...others].flat().map((control) => Math.round(control.height * 10) / 10);
      assert.ok(heights.every((height) => Math.abs(height - heights[0]) <= 1),
        `${language} ${look}: the team rows' controls stand ${heights.join(", ")} px tall`);
      await settleAndSave(`main-admin-panel-${language}-${look}`);
    }
  });

  // The pixels the field shows, with its text-overflow set to `overflow` ("" for the stylesheet's).
  const fieldPixels = async (field, overflow) => {
    const box = await app.driver.executeScript(
      `const [field, overflow] = arguments;
       field.style.textOverflow = overflow;
       field.blur();
       const { left, top, width, height } = field.getBoundingClientRect();
       return { left, top, width, height, ratio: window.devicePixelRatio };`, field, overflow);
    const png = PNG.sync.read(Buffer.from(await takeScreenshot(app.driver), "base64"));
    const at = (value) => Math.round(value * box.ratio);
    const rows = [];
    for (let y = at(box.top); y < at(box.top + box.height); y++) {
      rows.push(png.data.subarray((y * png.width + at(box.left)) * 4, (y * png.width + at(box.left + box.width)) * 4).join(","));
    }
    return rows.join(";");
  };

  test("the admin panel ends a member's long name and address in an ellipsis and gives them whole, on hover and to assistive technology", async () => {
    // Wider than the fields in every look, whatever the face's exact widths.
    const name = "Jonathan Alexander Wellington-Smythe of the Talent Acquisition and Hiring Operations Office";
    const email = "jonathan.alexander.wellington-smythe@talent-acquisition.example.co.uk";
    const { id } = await app.invoke("save_team_user", { input: { name, email, role: "interviewer" } });
    try {
      for (const [language, look] of LOOKS) {
        await showDashboardIn(language, look);
        await openAdminPanel();
        for (const [label, value] of [["Member name", name], ["Member email", email]]) {
          const field = await find(`input[aria-label='${label}'][value='${value}']`);
          const shown = await app.driver.executeScript(
            "return { cut: arguments[0].scrollWidth > arguments[0].clientWidth, title: arguments[0].title }", field);
          const what = `${language} ${look}, ${label}`;
          assert.deepEqual(shown, { cut: true, title: value }, `${what}: the value is longer than its field and its title holds it whole`);
          await restPointer(app.driver);
          const ended = await fieldPixels(field, "");
          const cut = await fieldPixels(field, "clip");
          await fieldPixels(field, "");
          assert.notEqual(ended, cut, `${what}: the field ends the value in an ellipsis, not where its edge cuts a letter`);
        }
        await settleAndSave(`main-admin-panel-long-address-${language}-${look}`);
      }
    } finally {
      await app.invoke("remove_team_user", { userId: id });
    }
  });
  test("an archived candidate is listed by name alone without an address, and Delete Permanently deletes it for good", async () => {
    const { driver } = app;
    const [role] = (await invokeFromPage(driver, "list_roles", { includeClosed: false })).value;
    const { id } = await app.invoke("create_candidate", {
      input: { role_id: role.id, name: "Noor Haddad", email: "", resume_text: "Five years of support.", resume_file_path: "" },
    });
    await app.invoke("archive_candidate", { candidateId: id });
    const rowXpath = "//div[@class='quorel-admin-row'][contains(., 'Noor Haddad')]";
    const row = () => driver.wait(driverUntil.elementLocated(By.xpath(rowXpath)), patience);
    for (const [language, look] of LOOKS) {
      await showDashboardIn(language, look);
      await openAdminPanel();
      await scrollTo(await row(), "center");
      await settleAndSave(`main-admin-archived-${language}-${look}`);
    }

    await (await row()).findElement(By.xpath(".//button[normalize-space(.)='Delete Permanently']")).click();
    // The page is still in the last look's language, Arabic.
    assert.equal((await pageConfirmation(driver)).question,
      "هل تريد حذف Noor Haddad وجميع الجلسات نهائيًا؟ لا يمكن التراجع عن ذلك.");
    await (await button("تأكيد")).click();
    await until(async () => !(await invokeFromPage(driver, "get_candidate", { id })).ok, "the candidate to be deleted");
    await until(async () => (await driver.findElements(By.xpath(rowXpath))).length === 0, "its row to go");
    assert.deepEqual(await driver.findElements(By.css(".quorel-admin-card [role='alert']")), []);
    await (await button("✕ Close")).click();
  });
});

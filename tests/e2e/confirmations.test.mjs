// Every question the page asks before an action comes in the page's own
// dialog, never the web engine's: in the page language and direction, drawn
// over the dialog it was asked from, clear of the window's edges, with its
// keyboard. Escape changes nothing in the core; Enter on Confirm does what
// the action does.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By, Key, until as driverUntil } from "selenium-webdriver";
import {
  closeAll,
  invokeFromPage,
  launchInOwnHome,
  LOOKS,
  patience,
  saveScreenshot,
  settle,
  showIn,
  switchToNewOverlay,
  until,
} from "./driver.mjs";
import { interviewContext } from "./interview_context.mjs";
import { confirmationGone, pageConfirmation, press } from "./page_confirmation.mjs";
import { startQuietSound } from "./quiet_sound.mjs";

// The least room, in CSS pixels, between the confirmation and each side of the window.
const EDGE_ROOM = 16;

const BUTTONS = { en: ["Cancel", "Confirm"], ar: ["إلغاء", "تأكيد"] };

describe("the page's confirmations", () => {
  let sound;
  let app;
  const invoke = (command, args) => app.invoke(command, args);
  const fixture = {};

  before(async () => {
    sound = await startQuietSound();
    app = await launchInOwnHome(sound.env);
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    const role = (title) => invoke("create_role", { input: { title, seniority: "Senior", jd_text: "Own the work." } });
    const candidate = (roleId, name) =>
      invoke("create_candidate", { input: { role_id: roleId, name, email: "", resume_text: "Ten years.", resume_file_path: "" } });
    fixture.qa = await role("QA Lead");
    fixture.support = await role("Support Lead");
    fixture.payments = await role("Old Payments Role");
    await invoke("delete_role", { id: fixture.payments.id });
    fixture.dana = await candidate(fixture.qa.id, "Dana Li");
    fixture.noor = await candidate(fixture.qa.id, "Noor Haddad");
    await invoke("delete_candidate", { candidateId: fixture.noor.id });
    fixture.omar = await invoke("save_team_user", { input: { name: "Omar Farouk", email: "omar@example.com", role: "interviewer" } });
  });
  after(() => closeAll(app, sound));

  const element = (xpath) => app.driver.wait(driverUntil.elementLocated(By.xpath(xpath)), patience);
  const click = async (xpath) => (await element(xpath)).click();
  const buttonNamed = (text) => `//button[normalize-space(.)=${JSON.stringify(text)}]`;
  const exists = async (command, args) => (await invokeFromPage(app.driver, command, args)).ok;

  const PLACES = [
    {
      name: "Archive in the candidate profile",
      hash: () => `#/roles/${fixture.qa.id}/candidates/${fixture.dana.id}/profile`,
      ready: ".quorel-cprofile-header",
      ask: (language) =>
        click(`//*[contains(@class, 'quorel-cprofile-header')]${buttonNamed(language === "ar" ? "أرشفة" : "Archive")}`),
      question: {
        en: "Archive Dana Li? The candidate can be restored later.",
        ar: "هل تريد أرشفة Dana Li؟ يمكن استعادة المرشح لاحقًا.",
      },
      done: async () => (await invoke("get_candidate", { id: fixture.dana.id })).is_archived === true,
    },
    {
      name: "Delete Permanently in the archived candidates dialog",
      hash: () => "#/dashboard",
      ready: ".quorel-stats-grid",
      ask: async (language) => {
        await click(buttonNamed(language === "ar" ? "جميع المرشحين المؤرشفين" : "All Archived Candidates"));
        await click(`//li[contains(@class, 'quorel-archived-row')][contains(., 'Noor Haddad')]${buttonNamed("Delete Permanently")}`);
      },
      over: ".quorel-archived-list",
      question: {
        en: "Permanently delete Noor Haddad? This cannot be undone.",
        ar: "هل تريد حذف Noor Haddad نهائيًا؟ لا يمكن التراجع عن ذلك.",
      },
      done: async () => !(await exists("get_candidate", { id: fixture.noor.id })),
    },
    {
      name: "Remove in the admin panel's team",
      hash: () => "#/dashboard",
      ready: ".quorel-stats-grid",
      ask: async () => {
        await (await app.driver.findElement(By.css(".quorel-main-header__end button:last-child"))).click();
        await click(buttonNamed("Admin Panel"));
        await click(`//div[contains(@class, 'quorel-admin-team__row')][.//input[@value='Omar Farouk']]${buttonNamed("Remove")}`);
      },
      over: ".quorel-admin-card",
      question: { en: "Remove Omar Farouk from the team?", ar: "هل تريد إزالة Omar Farouk من الفريق؟" },
      done: async () => !(await invoke("list_team_users", {})).some((user) => user.id === fixture.omar.id),
    },
    {
      name: "Permanently Delete of a deleted role on the dashboard",
      hash: () => "#/dashboard",
      ready: ".quorel-stats-grid",
      ask: async (language) => {
        await click(buttonNamed(language === "ar" ? "إظهار الوظائف المغلقة" : "Show Closed Roles"));
        await click(`//article[.//h4[normalize-space(.)='Old Payments Role']]${buttonNamed("Permanently Delete")}`);
      },
      question: {
        en: "Permanently delete Old Payments Role and all candidate data? This cannot be undone.",
        ar: "هل تريد حذف Old Payments Role وجميع بيانات المرشحين نهائيًا؟ لا يمكن التراجع عن ذلك.",
      },
      done: async () => !(await exists("get_role", { id: fixture.payments.id })),
    },
    {
      name: "Close Role in the role's view",
      hash: () => `#/roles/${fixture.support.id}`,
      ready: ".quorel-role-view",
      ask: (language) => click(buttonNamed(language === "ar" ? "إغلاق الوظيفة" : "Close Role")),
      question: {
        en: "Close Support Lead? It will become read-only.",
        ar: "هل تريد إغلاق Support Lead؟ ستصبح للقراءة فقط.",
      },
      done: async () => (await invoke("get_role", { id: fixture.support.id })).status === "closed",
    },
  ];

  // What a confirmation in `language` must show, and that it is clear of the window's edges.
  const assertAsked = async (language, question, what) => {
    const shown = await pageConfirmation(app.driver);
    const { margins, ...rest } = shown;
    assert.deepEqual(rest, {
      question,
      direction: language === "ar" ? "rtl" : "ltr",
      buttons: BUTTONS[language],
      focused: BUTTONS[language][0],
      onTop: true,
    }, what);
    assert.ok(margins.every((room) => room >= EDGE_ROOM), `${what}: the card keeps [${margins}] px from the window's sides`);
  };

  test("screenshots: the confirmation over the profile and over the archived candidates dialog", async () => {
    for (const place of PLACES.slice(0, 2)) {
      for (const [language, look] of LOOKS) {
        await showIn(app.driver, language, look, place.hash(), place.ready);
        await place.ask(language);
        await assertAsked(language, place.question[language], `${place.name} (${language}, ${look})`);
        await settle(app.driver);
        await saveScreenshot(app.driver, `confirmation-${place.over ? "archived-dialog" : "profile"}-${language}-${look}`);
        await press(app.driver, Key.ESCAPE);
        await confirmationGone(app.driver);
      }
    }
  });

  for (const place of PLACES) {
    test(`${place.name}: Escape cancels; on an Arabic page, Enter on Confirm confirms`, async () => {
      const { driver } = app;
      await showIn(driver, "en", "light", place.hash(), place.ready);
      await place.ask("en");
      await assertAsked("en", place.question.en, place.name);
      await press(driver, Key.ESCAPE);
      await confirmationGone(driver);
      if (place.over) {
        assert.equal((await driver.findElements(By.css(place.over))).length, 1, "the dialog it was asked over stays open");
      }
      assert.equal(await place.done(), false, "nothing changed in the core");

      await showIn(driver, "ar", "dark", place.hash(), place.ready);
      await place.ask("ar");
      await assertAsked("ar", place.question.ar, `${place.name} in Arabic`);
      await press(driver, Key.TAB, Key.ENTER);
      await confirmationGone(driver);
      await until(place.done, `${place.name} to be done`);
    });
  }

  test("Clear in the overlay's notes: Escape keeps the notes; on an Arabic page, Enter on Confirm clears them", async () => {
    const { driver } = app;
    const main = await driver.getWindowHandle();
    const notes = async () => (await driver.findElements(By.css(".np-note"))).length;
    try {
      for (const [language, look, answer] of [["en", "light", [Key.ESCAPE]], ["ar", "dark", [Key.TAB, Key.ENTER]]]) {
        await showIn(driver, language, look, "#/dashboard", ".quorel-stats-grid");
        await switchToNewOverlay(driver, interviewContext({ session_id: 900 }));
        await click("//div[@class='ov-actions']/button[starts-with(normalize-space(.), '📝')]");
        await (await driver.findElement(By.css(".np-add input"))).sendKeys("Calm under follow-ups", Key.ENTER);
        await until(async () => (await notes()) === 1, "the note");
        await (await driver.findElement(By.css(".np-tools button:last-child"))).click();
        const question = language === "ar" ? "هل تريد مسح جميع ملاحظات المقابلة؟" : "Clear all interview notes?";
        await assertAsked(language, question, `the overlay's Clear (${language})`);
        await settle(driver);
        await saveScreenshot(driver, `confirmation-overlay-${language}-${look}`);
        await press(driver, ...answer);
        await confirmationGone(driver);
        await until(async () => (await notes()) === (language === "ar" ? 0 : 1), "the notes as answered");

        await driver.switchTo().window(main);
        await invokeFromPage(driver, "close_interview_overlay", {});
        await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
      }
    } finally {
      await driver.switchTo().window(main);
    }
  });
});

// Every note that floats over a view for a moment (the main window's toast,
// the report view's own, the overlay's error banner) lets a real click of the
// pointer through to the button it covers.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By, until as driverUntil } from "selenium-webdriver";
import { closeAll, closeOverlayLeftOpen, patience, showIn, switchToNewOverlay, until } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";
import { interviewContext } from "./interview_context.mjs";
import { seedQaLeadCandidate, transcribedRound } from "./qa_lead_candidate.mjs";
import { startQuietSound } from "./quiet_sound.mjs";

// Notes the next click on the page: whether the note matching arguments[0]
// was shown then, and whether the click reached arguments[1]. A click while
// the note is not shown goes nowhere, so that the test can show it again.
const RECORD_NEXT_CLICK = `
  const [noteCss, target] = arguments;
  window.__quorelClick = null;
  window.addEventListener("click", (event) => {
    const noteShown = document.querySelector(noteCss) !== null;
    window.__quorelClick = { noteShown, reached: target.contains(event.target), hit: event.target.className || event.target.tagName };
    if (!noteShown) {
      event.stopPropagation();
      event.preventDefault();
    }
  }, { capture: true, once: true });`;

// The middle of the part of arguments[1] that the note matching arguments[0]
// covers, or null when it covers none of it.
const COVERED_POINT = `
  const note = document.querySelector(arguments[0])?.getBoundingClientRect();
  const box = arguments[1].getBoundingClientRect();
  if (!note) return null;
  const left = Math.max(note.left, box.left), right = Math.min(note.right, box.right);
  const top = Math.max(note.top, box.top), bottom = Math.min(note.bottom, box.bottom);
  return right - left >= 2 && bottom - top >= 2 ? { x: Math.round((left + right) / 2), y: Math.round((top + bottom) / 2) } : null;`;

// Scrolls the main window's view, if that is the page, so that the middle of
// arguments[1] lies at the middle of the note matching arguments[0].
const SCROLL_UNDER_NOTE = `
  const note = document.querySelector(arguments[0]).getBoundingClientRect();
  const box = arguments[1].getBoundingClientRect();
  const view = document.querySelector(".quorel-content");
  if (view) view.scrollTop += (box.top + box.height / 2) - (note.top + note.height / 2);`;

describe("a note floating over a view", () => {
  let sound;
  let app;
  let role;
  let candidate;
  let sessionId;
  let mainWindow;
  const invoke = (command, args) => app.invoke(command, args);

  before(async () => {
    sound = await startQuietSound();
    app = await launchAgainstFakeAiService({ env: sound.env });
    // Without an address, Email All Candidates says so in a toast that stays.
    ({ role, candidate } = await seedQaLeadCandidate(invoke, { email: "" }));
    const round = await transcribedRound(invoke, candidate.id);
    sessionId = round.sessionId;
    await invoke("generate_interview_report", { sessionId: String(sessionId), transcript: round.lines.join("\n"), scores: [4, 3] });
    mainWindow = await app.driver.getWindowHandle();
  });
  after(async () => {
    if (app) await closeOverlayLeftOpen(app.driver, mainWindow);
    await closeAll(app, sound);
  });

  const button = (label) =>
    app.driver.wait(driverUntil.elementLocated(By.xpath(`//button[normalize-space(.) = '${label}']`)), patience);
  const found = (css) => app.driver.wait(driverUntil.elementLocated(By.css(css)), patience);
  const hash = () => app.driver.executeScript("return location.hash");
  const reportHash = () => `#/roles/${role.id}/candidates/${candidate.id}/sessions/${sessionId}/report`;
  const profileHash = () => `#/roles/${role.id}/candidates/${candidate.id}/profile`;

  const showReport = () => showIn(app.driver, "en", "light", reportHash(), ".quorel-report-view .quorel-report-scorecard");
  const saveNotes = async () => {
    await (await button("Save Notes")).click();
    await found(".quorel-report-toast");
  };

  // Each note: how the view comes up (once), how the note is shown (again
  // whenever it went before the click), the button it covers once the view
  // is scrolled to bring it there, and what the button's press does.
  const NOTES = [
    {
      what: "the report view's toast over View Full Profile",
      note: ".quorel-report-toast",
      open: showReport,
      show: saveNotes,
      target: () => button("View Full Profile"),
      pressed: () => until(async () => (await hash()) === profileHash(), "the candidate's profile"),
    },
    {
      what: "the report view's toast over Add Score",
      note: ".quorel-report-toast",
      open: async () => {
        await showReport();
        await (await found("input[aria-label='Custom category']")).sendKeys("Ownership");
      },
      show: saveNotes,
      target: () => button("Add Score"),
      pressed: async () => {
        const added = async () => (await invoke("get_session", { sessionId })).custom_category_scores_json;
        await until(async () => JSON.parse((await added()) || "[]").some((score) => score.label === "Ownership"),
          "the added score to be stored");
      },
    },
    {
      what: "the main window's toast over Delete Role",
      note: ".quorel-toast",
      open: async () => {
        await showIn(app.driver, "en", "light", "#/dashboard", ".quorel-quick-actions");
        await (await button("Email All Candidates")).click();
        await until(async () => (await (await found(".quorel-toast")).getText()) === "No candidate email addresses found",
          "the toast that stays");
        await (await found(".quorel-role-card .quorel-outline-btn")).click();
        await found(".quorel-role-view");
      },
      show: () => found(".quorel-toast"),
      target: () => button("Delete Role"),
      pressed: async () => {
        await until(async () => (await invoke("get_role", { id: role.id })).status === "deleted", "the role to be deleted");
        await invoke("restore_role", { roleId: role.id });
      },
    },
    {
      what: "the overlay's error banner over View candidate profile",
      note: ".ov-error",
      open: async () => {
        await showIn(app.driver, "en", "light", "#/dashboard", ".quorel-quick-actions");
        await switchToNewOverlay(app.driver, interviewContext({ session_id: 12 }));
        await found(".ov-profile-link");
        // The round's own start first clears the banner: the error comes after it.
        await until(() => app.driver.executeScript(
          "return document.querySelector('.ov-status')?.dataset.status === 'live' || !!document.querySelector('.ov-error')"),
        "audio to start or fail");
      },
      show: async () => {
        await app.driver.executeScript("window.__QUOREL_DELIVER__('transcription-error', arguments[0])",
          "E2E: the microphone went away, and the recording of this round stops until it is back or another one is chosen");
        await found(".ov-error");
      },
      target: () => found(".ov-profile-link"),
      pressed: async () => {
        await app.driver.switchTo().window(mainWindow);
        const context = interviewContext();
        await until(async () => (await hash()) === `#/roles/${context.role_id}/candidates/${context.candidate_id}/profile`,
          "the main window to open the candidate's profile");
        await closeOverlayLeftOpen(app.driver, mainWindow);
      },
    },
  ];

  for (const note of NOTES) {
    test(`a press of the pointer on ${note.what} reaches the button`, async () => {
      const { driver } = app;
      await note.open();
      const click = await until(async () => {
        await note.show();
        const target = await note.target();
        await driver.executeScript(SCROLL_UNDER_NOTE, note.note, target);
        const point = await driver.executeScript(COVERED_POINT, note.note, target);
        if (point === null) {
          // Gone already, or not over the button: a note that never covers it fails below.
          return (await driver.findElements(By.css(note.note))).length > 0 && { covered: false };
        }
        await driver.executeScript(RECORD_NEXT_CLICK, note.note, target);
        await driver.actions({ async: true }).move({ x: point.x, y: point.y, duration: 0 }).click().perform();
        const seen = await until(() => driver.executeScript("return window.__quorelClick"), "the click to land");
        return seen.noteShown && { covered: true, ...seen };
      }, `a press while ${note.what} is shown`);
      assert.equal(click.covered, true, `${note.what}: the note lies over the button`);
      assert.equal(click.reached, true, `${note.what}: the press landed on ${click.hit}`);
      await note.pressed();
    });
  }
});

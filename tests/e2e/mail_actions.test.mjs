import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { invokeFromPage, saveScreenshot, settle, showIn, until } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";
import { standInMailProgram } from "./mail_program.mjs";
import { seedQaLeadCandidate, transcribedRound } from "./qa_lead_candidate.mjs";

// The three mail actions, clicked as a person clicks them, each with the link
// it builds and what its error line says when no mail program opens it.
const SUBJECT = encodeURIComponent("Interview update — QA Lead");
const body = (thanks) =>
  encodeURIComponent(`Hi Dana Li,\n\n${thanks} After careful review, we will not be moving forward at this time.\n\nBest regards`);
const ACTIONS = [
  {
    button: "Email All Candidates",
    view: "dashboard",
    at: () => "#/dashboard",
    ready: ".quorel-quick-actions",
    link: "mailto:?bcc=dana%40example.com&subject=Hiring%20process%20update",
    errorLine: ".quorel-error-line",
    failure: "No mail program opened the message",
  },
  {
    button: "Send Rejection Email",
    view: "profile",
    at: ({ role, candidate }) => `#/roles/${role.id}/candidates/${candidate.id}/profile`,
    ready: ".quorel-cprofile-view .quorel-round",
    link: `mailto:dana%40example.com?subject=${SUBJECT}&body=${body("Thank you for your time.")}`,
    errorLine: ".quorel-error-line",
    failure: "Dana Li was rejected, but no mail program opened the message",
    rejects: true,
  },
  {
    button: "Reject & Send Email",
    view: "report",
    at: ({ role, candidate, sessionId }) => `#/roles/${role.id}/candidates/${candidate.id}/sessions/${sessionId}/report`,
    ready: ".quorel-report-view .quorel-report-scorecard",
    link: `mailto:dana%40example.com?subject=${SUBJECT}&body=${body("Thank you for interviewing for QA Lead.")}`,
    errorLine: ".quorel-report-error",
    failure: "No mail program opened the message",
  },
];

// The application with a desktop as standInMailProgram(options) makes it, Ada
// as admin, and Dana Li of "QA Lead" with a reported round, for the tests of
// the describe block that calls this; they read it through the answer's fields.
function launchedWithMail(options) {
  const mail = standInMailProgram(options);
  const launched = { mail };
  before(async () => {
    const app = await launchAgainstFakeAiService({ env: mail.env });
    launched.app = app;
    const { role, candidate } = await seedQaLeadCandidate(app.invoke);
    const lines = ["Interviewer: Tell me about flaky tests.", "Candidate: I quarantine them first."];
    const { sessionId } = await transcribedRound(app.invoke, candidate.id, lines);
    await app.invoke("generate_interview_report", { sessionId: String(sessionId), transcript: lines.join("\n"), scores: [4, 3] });
    launched.seeded = { role, candidate, sessionId };
  });
  after(async () => {
    await launched.app?.close();
    mail.close();
  });
  return launched;
}

const clickAction = async (app, seeded, action, language = "en", look = "light") => {
  await showIn(app.driver, language, look, action.at(seeded), action.ready);
  const button = await app.driver.findElement(By.xpath(`//button[normalize-space(.) = '${action.button}']`));
  await app.driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", button);
  await button.click();
};

const errorText = (app, action) =>
  app.driver.executeScript("return document.querySelector(arguments[0])?.textContent ?? ''", action.errorLine);

describe("the mail actions with a mail program registered", () => {
  const launched = launchedWithMail();

  for (const action of ACTIONS) {
    test(`${action.button} hands the mail program exactly the link it built`, async () => {
      const { app, seeded, mail } = launched;
      const before = mail.links().length;
      await clickAction(app, seeded, action);
      const links = await mail.received(before + 1);
      assert.deepEqual(links.slice(before), [action.link]);
      assert.equal(await errorText(app, action), "");
    });
  }

  test("nothing but a mail link is handed to the desktop", async () => {
    const { app } = launched;
    const refusal = (cause) => `invalid args \`link\` for command \`plugin:mail|open\`: ${cause}`;
    for (const [args, error] of [
      [{ link: "file:///etc/passwd" }, refusal("expected a mailto: link")],
      [{ link: "https://example.com/?to=mailto:a@b.c" }, refusal("expected a mailto: link")],
      [{ link: "mailto" }, refusal("expected a mailto: link")],
      [{}, refusal("command plugin:mail|open missing required key link")],
    ]) {
      assert.deepEqual(await invokeFromPage(app.driver, "plugin:mail|open", args), { ok: false, error }, JSON.stringify(args));
    }
  });
});

describe("the mail actions with no mail program", () => {
  const launched = launchedWithMail({ registered: false });

  // The profile in Arabic, where the English message stands in a right-to-left page.
  const shownIn = { dashboard: ["en", "light"], profile: ["ar", "dark"], report: ["en", "dark"] };
  for (const action of ACTIONS) {
    test(`${action.button} says in its error line that no mail program opened the message`, async () => {
      const { app, seeded } = launched;
      const [language, look] = shownIn[action.view];
      await clickAction(app, seeded, action, language, look);
      await until(async () => (await errorText(app, action)) === action.failure, `"${action.failure}"`);
      await until(() => app.output.text.includes(`UI: cannot open ${action.link}: `), "the failure in the log");
      if (action.rejects) assert.equal((await app.invoke("get_candidate", { id: seeded.candidate.id })).status, "rejected");
      await app.driver.executeScript("document.querySelector(arguments[0]).scrollIntoView({ block: 'center' })", action.errorLine);
      await settle(app.driver);
      await saveScreenshot(app.driver, `mail-not-opened-${action.view}-${language}-${look}`);
    });
  }
});

// The page's form controls as the engine draws them, in both languages and
// both looks: checkboxes in the page's accent, the resume picker's button in
// the page's own look and language, date and number fields in the look's
// colours, a number's text clear of its spinner, and the controls of a row at
// the family's one height.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { PNG } from "pngjs";
import { By, until as driverUntil } from "selenium-webdriver";
import { contrastRatio, parseRgb, TOKEN_COLOUR } from "./colours.mjs";
import { LOOKS, patience, restPointer, saveScreenshot, showIn, takeScreenshot, until } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";

const TEXTS = {
  en: { editRole: "Edit Role", chooseFile: "Choose File" },
  ar: { editRole: "تعديل الوظيفة", chooseFile: "اختيار ملف" },
};

// The pixels inside `box` of a decoded screenshot that are not `background`,
// as [column, "r,g,b"].
function inkIn(image, box, background) {
  const ink = [];
  for (let y = Math.ceil(box.top); y < Math.floor(box.bottom); y++) {
    for (let x = Math.ceil(box.left); x < Math.floor(box.right); x++) {
      const at = (y * image.width + x) * 4;
      const rgb = [image.data[at], image.data[at + 1], image.data[at + 2]].join();
      if (rgb !== background.join()) ink.push([x, rgb]);
    }
  }
  return ink;
}

// The contrast against `background` of the commonest colour of the ink: the
// colour of the text's stems, where antialiasing leaves the edges at many
// colours of a few pixels each.
function commonestInkContrast(ink, background) {
  const counts = new Map();
  for (const [, rgb] of ink) counts.set(rgb, (counts.get(rgb) ?? 0) + 1);
  const [commonest] = [...counts].sort((a, b) => b[1] - a[1]);
  return commonest ? contrastRatio(commonest[0].split(",").map(Number), background) : 1;
}

// The ink's mean column: which side of its box the text stands on.
function inkCentre(ink) {
  return ink.length === 0 ? null : ink.reduce((sum, [x]) => sum + x, 0) / ink.length;
}

describe("the page's form controls", () => {
  let app;
  let role;
  let dana;
  let round;
  const invoke = (command, args) => app.invoke(command, args);

  before(async () => {
    app = await launchAgainstFakeAiService();
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    role = await invoke("create_role", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "en" },
    });
    for (const name of ["Dana Li", "ليلى حسن"]) {
      const created = await invoke("create_candidate", {
        input: { role_id: role.id, name, email: "", resume_text: "Ten years of QA.", resume_file_path: "" },
      });
      dana ??= created;
    }
    round = await invoke("start_interview_session", { candidateId: dana.id });
    await invoke("end_interview_session", {
      input: { session_id: round.session_id, transcripts: ["Interviewer: Hello."], scores: [4], current_question_index: 1 },
    });
  });
  after(() => app?.close());

  // The language and look the page was last reloaded in (it reads them once,
  // as it starts), while every view it shows still shows as it first does;
  // null once a test opened a form or typed into a field, which only a reload
  // undoes. While set, a view is shown by its hash alone: a reload rebuilds the
  // whole page, which a busy machine pays for dearly, and the page never
  // leaves a view by its hash as anything but a view first shown.
  let unchangedIn = null;
  const changed = () => (unchangedIn = null);
  const show = async (language, look, hash, ready) => {
    if (unchangedIn !== `${language} ${look}`) {
      await showIn(app.driver, language, look, hash, ready);
      unchangedIn = `${language} ${look}`;
      return;
    }
    await app.driver.executeScript("location.hash = arguments[0]", hash);
    await until(async () => (await app.driver.executeScript("return location.hash")) === hash, `the page at ${hash}`);
    await app.driver.wait(driverUntil.elementLocated(By.css(ready)), patience);
    await restPointer(app.driver);
  };
  const roleHash = () => `#/roles/${role.id}`;
  const profileHash = () => `#/roles/${role.id}/candidates/${dana.id}/profile`;
  const reportHash = () => `#/roles/${role.id}/candidates/${dana.id}/sessions/${round.session_id}/report`;
  const click = async (css) => (await app.driver.wait(driverUntil.elementLocated(By.css(css)), patience)).click();
  const clickButton = async (text) =>
    (await app.driver.wait(driverUntil.elementLocated(By.xpath(`//button[normalize-space(.) = '${text}']`)), patience)).click();
  const openEditor = async (language) => {
    changed();
    await clickButton(TEXTS[language].editRole);
    await app.driver.wait(driverUntil.elementLocated(By.css(".quorel-role-editor input[type='date']")), patience);
  };

  // Each row of controls that stand side by side, the view that shows it, what
  // shows once the view is ready, and what opens the row if it is not yet shown.
  const ROWS = [
    { name: "the candidate list's tabs, sort and compare button", shot: "candidate-list", row: ".quorel-candidate-list__controls", hash: roleHash },
    { name: "the quick actions and the interview mode", shot: "quick-actions", row: ".quorel-quick-actions", ready: ".quorel-quick-actions select", hash: () => "#/dashboard" },
    { name: "a user's score, decision and Submit", shot: "your-input", row: ".quorel-your-input", hash: profileHash },
    { name: "the closing date and the hiring target", shot: "role-fields", row: ".quorel-role-fields--grid", ready: ".quorel-role-action-bar", hash: roleHash, open: openEditor },
    { name: "a report's custom category, score and Add Score", shot: "report-add-score", row: ".quorel-report-row:has([aria-label='Custom score'])", hash: reportHash },
    ...[
      ["Edit Decision", "Decision", "report-decision"],
      ["Schedule Follow-up", "Follow-up", "report-follow-up"],
      ["Move to Another Role", "Move to Another Role", "report-move"],
    ].map(([action, field, shot]) => {
      const row = `.quorel-report-row:has(:is(input, select)[aria-label='${field}'])`;
      const open = async () => {
        changed();
        await clickButton(action);
        await app.driver.wait(driverUntil.elementLocated(By.css(row)), patience);
      };
      return { name: `a report's ${action} field and its button`, shot, row, ready: ".quorel-report-scorecard", hash: reportHash, open };
    }),
  ];

  test("the controls sharing a row stand at the family's one control height", async () => {
    for (const [language, look] of LOOKS) {
      for (const { name, shot, row, ready = row, hash, open } of ROWS) {
        await show(language, look, hash(), ready);
        await open?.(language);
        const seen = await app.driver.executeScript(
          `const row = document.querySelector(arguments[0]);
           row.scrollIntoView({ block: "center" });
           const controls = row.querySelectorAll("button, select, input:not([type='checkbox'])");
           return {
             family: parseFloat(getComputedStyle(document.documentElement).getPropertyValue("--quorel-control-height")),
             heights: [...controls].map((control) => Math.round(control.getBoundingClientRect().height * 10) / 10),
           };`,
          row,
        );
        const what = `${language} ${look}, ${name}: ${seen.heights.join(", ")} px against the family's ${seen.family} px`;
        assert.ok(seen.heights.length >= 2, what);
        assert.ok(seen.heights.every((height) => Math.abs(height - seen.family) <= 1), what);
        await restPointer(app.driver);
        await saveScreenshot(app.driver, `form-controls-row-${shot}-${language}-${look}`);
      }
    }
  });

  // The columns of `box` in which two decoded screenshots differ by more than
  // the last bit of an outline's antialiasing.
  const columnsChanged = (first, second, box) => {
    const columns = new Set();
    for (let y = Math.ceil(box.top); y < Math.floor(box.bottom); y++) {
      for (let x = Math.ceil(box.left); x < Math.floor(box.right); x++) {
        const at = (y * first.width + x) * 4;
        if ([0, 1, 2].some((channel) => Math.abs(first.data[at + channel] - second.data[at + channel]) > 8)) columns.add(x);
      }
    }
    return [...columns].sort((a, b) => a - b);
  };
  const shotOf = async () => PNG.sync.read(Buffer.from(await takeScreenshot(app.driver), "base64"));
  // Stops the colours' fades, so that each change below shows at once; then
  // hides the fields' text and placeholders, then also their spinners, both
  // keeping their places.
  const STILL = `* { transition: none !important; }`;
  const HIDDEN_TEXT = `input, input::placeholder { color: transparent !important; -webkit-text-fill-color: transparent !important; }`;
  const HIDDEN_SPINNER = `input::-webkit-inner-spin-button { visibility: hidden !important; }`;

  // Each number field, the view that shows it, what opens it, and what it holds.
  const NUMBER_FIELDS = [
    { name: "a user's score, empty", shot: "score-empty", css: ".quorel-your-input input[type='number']", hash: profileHash },
    { name: "a user's score", shot: "score", css: ".quorel-your-input input[type='number']", hash: profileHash, typed: "4.5" },
    {
      name: "the hiring target", shot: "hiring-target", css: ".quorel-role-fields--grid input[type='number']",
      ready: ".quorel-role-action-bar", hash: roleHash, open: openEditor,
    },
  ];

  test("a number field's text and placeholder keep clear of its spinner", async () => {
    for (const [language, look] of LOOKS) {
      for (const { name, shot, css, ready = css, hash, open, typed } of NUMBER_FIELDS) {
        await show(language, look, hash(), ready);
        await open?.(language);
        if (typed) {
          changed();
          await (await app.driver.findElement(By.css(css))).sendKeys(typed);
        }
        const box = await app.driver.executeScript(
          `const field = document.querySelector(arguments[0]);
           field.blur();
           field.scrollIntoView({ block: "center" });
           const { left, right, top, bottom } = field.getBoundingClientRect();
           return { left: left + 2, right: right - 2, top: top + 2, bottom: bottom - 2, value: field.value };`,
          css,
        );
        await restPointer(app.driver);
        await saveScreenshot(app.driver, `form-controls-number-${shot}-${language}-${look}`);
        const restyle = (rule) => app.driver.executeScript(
          "const style = document.createElement('style'); style.className = 'e2e-restyled'; style.textContent = arguments[0]; document.head.append(style);",
          rule);
        await restyle(STILL);
        const shown = await shotOf();
        await restyle(HIDDEN_TEXT);
        const withoutText = await shotOf();
        await restyle(HIDDEN_SPINNER);
        const withoutEither = await shotOf();
        await app.driver.executeScript("document.querySelectorAll('style.e2e-restyled').forEach((style) => style.remove())");
        const text = columnsChanged(shown, withoutText, box);
        const spinner = columnsChanged(withoutText, withoutEither, box);
        const what = `${language} ${look}, ${name} ("${box.value}"): text in columns ${text[0]}–${text.at(-1)}, spinner in ${spinner[0]}–${spinner.at(-1)}`;
        assert.ok(text.length > 0 && spinner.length > 0, what);
        const gap = Math.max(spinner[0] - text.at(-1), text[0] - spinner.at(-1)) - 1;
        assert.ok(gap >= 4, `${what}: ${gap} px apart`);
      }
    }
  });

  // Where each kind of checkbox is shown.
  const CHECKBOXES = [
    { name: "a candidate card's", hash: roleHash, css: "input[aria-label='Select Dana Li for comparison']" },
    { name: "a round's", hash: profileHash, css: "input[aria-label='Select session 1 for comparison']" },
  ];

  test("a checkbox is drawn by the page: an outlined box on the surface, filled with the accent when checked", async () => {
    for (const [language, look] of LOOKS) {
      for (const { name, hash, css } of CHECKBOXES) {
        await show(language, look, hash(), css);
        const drawn = () =>
          app.driver.executeScript(
            `${TOKEN_COLOUR}
             const box = document.querySelector(arguments[0]);
             const style = getComputedStyle(box);
             const { width, height } = box.getBoundingClientRect();
             return {
               checked: box.checked, appearance: style.appearance, width, height,
               border: style.borderTopColor, radius: style.borderTopLeftRadius, fill: style.backgroundColor,
               controlBorder: tokenColour("--quorel-control-border"), accent: tokenColour("--quorel-accent"),
               surface: tokenColour("--quorel-surface"),
             };`,
            css,
          );
        const what = `${language} ${look}, ${name} checkbox`;
        const unchecked = await drawn();
        assert.equal(unchecked.checked, false, what);
        assert.deepEqual(
          [unchecked.appearance, unchecked.width, unchecked.height, unchecked.border, unchecked.fill],
          ["none", 18, 18, unchecked.controlBorder, unchecked.surface],
          what,
        );
        assert.equal(unchecked.radius, "4px", what);
        await click(css);
        // Colours fade in over .15 s.
        const filled = (seen) => seen.checked && seen.border === seen.accent && seen.fill === seen.accent;
        let checked;
        await until(async () => filled((checked = await drawn())), `${what} to be checked and filled with the accent`)
          .catch((failure) => assert.fail(`${failure.message}; it shows ${JSON.stringify(checked)}`));
        await click(css);
      }
    }
  });

  test("the resume picker's button is the page's own, labelled in the page's language, over a hidden file input", async () => {
    for (const [language, look] of LOOKS) {
      await show(language, look, roleHash(), ".quorel-role-action-bar .quorel-primary-btn");
      changed();
      await click(".quorel-role-action-bar .quorel-primary-btn");
      await app.driver.wait(driverUntil.elementLocated(By.css(".quorel-add-candidate input[type='file']")), patience);
      // The picker's label is reached as the input's enclosing label whose
      // control it is, never through file.labels: the engine's list behind
      // that property keeps pointing at the label once the page is reloaded
      // and the label freed, and the collector that later frees the list
      // aborts the page's process on it.
      const seen = await app.driver.executeScript(
        `const file = document.querySelector(".quorel-add-candidate input[type='file']");
         const label = file.closest("label");
         const box = file.getBoundingClientRect();
         const shown = [...(label?.querySelectorAll("*") ?? [])].find((element) =>
           element.innerText.trim() === arguments[0] && element.getBoundingClientRect().width > 0);
         const look = (element) => {
           const style = getComputedStyle(element);
           return [style.borderTopWidth, style.borderTopColor, style.borderTopLeftRadius, style.backgroundColor, style.color, style.fontWeight];
         };
         const button = document.querySelector(".quorel-add-candidate button:not(.quorel-primary-btn)");
         return {
           labelled: label?.control === file,
           shownLook: shown ? look(shown) : null,
           buttonLook: look(button),
           fileBox: [box.width, box.height],
           reachable: getComputedStyle(file).display !== "none" && getComputedStyle(file).visibility !== "hidden" && file.tabIndex >= 0,
         };`,
        TEXTS[language].chooseFile,
      );
      const what = `${language} ${look}`;
      assert.equal(seen.labelled, true, `${what}: the file input sits in a label of its own`);
      assert.notEqual(seen.shownLook, null, `${what}: a button of the page reads "${TEXTS[language].chooseFile}"`);
      assert.deepEqual(seen.shownLook, seen.buttonLook, `${what}: the picker's button looks like the form's buttons`);
      assert.ok(seen.fileBox[0] <= 1 && seen.fileBox[1] <= 1, `${what}: the engine's own control is hidden (${seen.fileBox})`);
      assert.equal(seen.reachable, true, `${what}: the file input stays reachable`);
    }
  });

  // A closing date as the role holds it, and how strongly its digits must stand out.
  const DATES = [
    { closingDate: "", shown: "empty, with the engine's placeholder", least: 4.5 },
    { closingDate: "2027-03-15", shown: "chosen", least: 7 },
  ];

  test("date and number fields take the look's colours, and a date's digits read in both looks", async () => {
    for (const { closingDate, shown, least } of DATES) {
      changed();
      await invoke("update_role_details", {
        input: { id: role.id, jd_text: "Own the test strategy.", notes: "", closing_date: closingDate, hiring_target: 2 },
      });
      for (const [language, look] of LOOKS) {
        await show(language, look, roleHash(), ".quorel-role-action-bar");
        await openEditor(language);
        const fields = await app.driver.executeScript(`
          ${TOKEN_COLOUR}
          const grid = document.querySelector(".quorel-role-fields--grid");
          grid.scrollIntoView({ block: "center" });
          return [...grid.querySelectorAll("input")].map((field) => {
            const box = field.getBoundingClientRect();
            return {
              type: field.type, value: field.value, scheme: getComputedStyle(field).colorScheme,
              inner: { left: box.left + 8, right: box.right - 8, top: box.top + 6, bottom: box.bottom - 6 },
              surface: tokenColour("--quorel-surface"),
            };
          });`);
        const what = `${language} ${look}, a date ${shown}`;
        assert.deepEqual(fields.map((field) => [field.type, field.value]), [["date", closingDate], ["number", "2"]], what);
        for (const field of fields) assert.equal(field.scheme, look, `${what}: the ${field.type} field's colour scheme`);
        await restPointer(app.driver);
        const [date] = fields;
        const surface = parseRgb(date.surface);
        const ink = inkIn(PNG.sync.read(Buffer.from(await takeScreenshot(app.driver), "base64")), date.inner, surface);
        const contrast = commonestInkContrast(ink, surface);
        assert.ok(contrast >= least, `${what}: its digits reach ${contrast.toFixed(1)}:1 against the field, of ${least}:1 needed`);
        // Like the number beside it, the date stands at the field's start: its right on an Arabic page.
        const centre = inkCentre(ink);
        const middle = (date.inner.left + date.inner.right) / 2;
        assert.ok(language === "ar" ? centre > middle : centre < middle,
          `${what}: its digits centre on ${centre?.toFixed(0)} px in a field whose middle is ${middle.toFixed(0)} px`);
        await saveScreenshot(app.driver, `form-controls-date-${closingDate || "empty"}-${language}-${look}`);
      }
    }
  });
});

// The report PDF the report view exports, read back with poppler: manager
// notes longer than their box continue on a page of their own instead of
// running over the box's edge and the signature block, a decision written in
// Arabic gets the box its meaning calls for, and the pages' subtitles keep to
// their box and to each part's own direction.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, describe, test } from "node:test";
import { PNG } from "pngjs";
import { By } from "selenium-webdriver";
import { showIn, until } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";
import { seedQaLeadCandidate, transcribedRound } from "./qa_lead_candidate.mjs";
import { keepPage, nextSavedPdf, pdfPageWords, savedPdfs } from "./saved_pdf.mjs";

// Where the pages put things, in millimetres: the notes box's bottom edge, the
// decision box on the cover, and the colours that box is filled with.
const NOTES_BOX_BOTTOM = 191;
const DECISION_BOX = { left: 110, top: 163, right: 192, bottom: 194 };
const POSITIVE = [35, 128, 73];
const NEGATIVE = [172, 52, 52];
const DPI = 60;
// Fine enough to tell a tenth of a millimetre.
const FINE_DPI = 300;

// Forty lines: more than the box holds, one of them Arabic.
const NOTE_LINES = Array.from({ length: 40 }, (_, index) =>
  index === 5 ? "أجاب بثقة عن الأسئلة التقنية." : `Note${index + 1} on how the candidate reasoned about flaky tests.`);

describe("the report PDF", () => {
  let app;
  let role;
  let candidate;
  let sessionId;
  const invoke = (command, args) => app.invoke(command, args);

  before(async () => {
    app = await launchAgainstFakeAiService();
    ({ role, candidate } = await seedQaLeadCandidate(invoke));
    let lines;
    ({ sessionId, lines } = await transcribedRound(invoke, candidate.id));
    await invoke("generate_interview_report", { sessionId: String(sessionId), transcript: lines.join("\n"), scores: [4, 3] });
    await invoke("update_report_manager_notes", { input: { session_id: sessionId, manager_notes: NOTE_LINES.join("\n") } });
  });
  after(async () => {
    await app?.close();
  });

  // Exports the report at the route `report` from its view, and answers the saved file.
  async function exportFrom(report) {
    const savedBefore = savedPdfs(app).length;
    await showIn(app.driver, "en", "light", report, ".quorel-report-view .quorel-report-scorecard");
    await app.driver.findElement(By.xpath("//button[normalize-space(.) = 'Export PDF']")).click();
    return nextSavedPdf(app, savedBefore);
  }

  // Exports the round's report from its view with `decision` stored, and answers the saved file.
  async function exportWith(decision) {
    await invoke("update_report_decision", { input: { session_id: sessionId, decision, overridden: true } });
    return exportFrom(`#/roles/${role.id}/candidates/${candidate.id}/sessions/${sessionId}/report`);
  }

  // The route of the report of a round of a new candidate `name` for a new role `title`.
  async function reportOf(name, title) {
    const newRole = await invoke("create_role", {
      input: { title, seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "en" },
    });
    const newCandidate = await invoke("create_candidate", {
      input: { role_id: newRole.id, name, email: "", resume_text: "Ten years of Playwright suites.", resume_file_path: "" },
    });
    const { sessionId: id, lines } = await transcribedRound(invoke, newCandidate.id);
    await invoke("generate_interview_report", { sessionId: String(id), transcript: lines.join("\n"), scores: [4, 3] });
    return `#/roles/${newRole.id}/candidates/${newCandidate.id}/sessions/${id}/report`;
  }

  // The words of the header band of the page titled "Transcript Highlights", the page's number, and the title's words.
  function highlightsHeader(saved) {
    const pages = pdfPageWords(saved);
    const index = pages.findIndex((words) => words.some(({ word, bottom }) => word === "Highlights" && bottom < 27));
    const band = pages[index].filter(({ word, bottom }) => bottom < 27 && word !== "QUOREL");
    const title = band.filter(({ word }) => ["Transcript", "Highlights"].includes(word));
    return { page: index + 1, title, subtitle: band.filter((word) => !title.includes(word)) };
  }

  // The colours of a page drawn at `dpi`, looked up by millimetres.
  function pixelsOf(picture, dpi = DPI) {
    const png = PNG.sync.read(readFileSync(picture));
    return (xMm, yMm) => {
      const at = (Math.round((yMm * dpi) / 25.4) * png.width + Math.round((xMm * dpi) / 25.4)) * 4;
      return [png.data[at], png.data[at + 1], png.data[at + 2]];
    };
  }
  const near = (colour, wanted) => colour.every((value, index) => Math.abs(value - wanted[index]) <= 6);

  test("long manager notes stay in their box, clear of the signature block, and continue on a page of their own", async () => {
    const saved = await exportWith("Strong Yes");
    const pages = pdfPageWords(saved);
    const notesAt = pages.findIndex((words) => words.some(({ word }) => word === "Signature"));
    assert.equal(notesAt, pages.length - 2, "the signature's page is followed by one continued page");
    const [notesPage, continuedPage] = pages.slice(notesAt);
    const notesOn = (words) => words.filter(({ word }) => /^Note\d+$/.test(word));
    const boxed = notesOn(notesPage);
    assert.ok(boxed.length >= 20, `${boxed.length} lines in the box`);
    const below = boxed.filter(({ bottom }) => bottom > NOTES_BOX_BOTTOM);
    assert.deepEqual(below, [], "no line of the notes reaches below the box's bottom edge");
    const signature = notesPage.filter(({ word }) => ["Hiring", "Signature", "Name", "Date"].includes(word));
    assert.ok(signature.every(({ top }) => top > NOTES_BOX_BOTTOM), "the signature block stays under the box");
    const continuedText = continuedPage.map(({ word }) => word).join(" ");
    assert.match(continuedText, /Manager Notes/);
    assert.match(continuedText, /Dana Li · Continued/);
    const english = NOTE_LINES.filter((line) => line.startsWith("Note")).map((line) => line.split(" ")[0]);
    assert.deepEqual([...boxed, ...notesOn(continuedPage)].map(({ word }) => word), english, "every line once, in order");
    keepPage(saved, "report-pdf-notes-box", notesAt + 1, 100);
    keepPage(saved, "report-pdf-notes-continued", notesAt + 2, 100);
  });

  test("the Arabic note line is set as large as the English ones and as far from each as they are from one another", async () => {
    const saved = await exportWith("Strong Yes");
    const pages = pdfPageWords(saved);
    const notesAt = pages.findIndex((words) => words.some(({ word }) => word === "Signature"));
    const word = (text) => pages[notesAt].find((found) => found.word === text);
    const page = PNG.sync.read(readFileSync(keepPage(saved, "report-pdf-notes-measured", notesAt + 1, FINE_DPI)));
    const pixel = (mm) => Math.round((mm * FINE_DPI) / 25.4);
    // How many dark points each row of a part of the page holds, by row in pixels.
    const inkRows = ({ left, top, right, bottom }) => {
      const rows = new Map();
      for (let y = pixel(top); y <= pixel(bottom); y++) {
        let ink = 0;
        for (let x = pixel(left); x <= pixel(right); x++) {
          const at = (y * page.width + x) * 4;
          if (page.data[at] < 170 && page.data[at + 1] < 170 && page.data[at + 2] < 170) ink++;
        }
        if (ink > 0) rows.set(y, ink);
      }
      return rows;
    };
    // A word without descenders sits on its baseline: the bottom of its ink.
    const englishBaseline = (text) => {
      const box = word(text);
      return Math.max(...inkRows({ ...box, bottom: box.bottom + 1 }).keys());
    };
    const [note4, note5, note7] = ["Note4", "Note5", "Note7"].map(englishBaseline);
    // The Arabic line stands alone right of the English ones; its letters are
    // joined along the baseline, so the densest rows are the stroke that lies on it.
    const arabic = inkRows({ left: 125, top: word("Note5").bottom, right: 190, bottom: word("Note7").top });
    const densest = Math.max(...arabic.values());
    const arabicBaseline = Math.max(...[...arabic].filter(([, ink]) => ink >= densest * 0.6).map(([row]) => row));
    const inkHeight = Math.max(...arabic.keys()) - Math.min(...arabic.keys()) + 1;
    // The same line in the page's Arabic face at the notes' 10 points, drawn at FINE_DPI.
    const expectedHeight = await app.driver.executeAsyncScript(`
      const [line, pixels, done] = arguments;
      document.fonts.load(pixels + 'px "Noto Sans Arabic"', line).then(() => {
        const context = document.createElement("canvas").getContext("2d");
        context.font = pixels + 'px "Noto Sans Arabic"';
        const { actualBoundingBoxAscent, actualBoundingBoxDescent } = context.measureText(line);
        done(actualBoundingBoxAscent + actualBoundingBoxDescent);
      });`, NOTE_LINES[5], (10 * FINE_DPI) / 72);
    const mm = (pixels) => Number(((pixels * 25.4) / FINE_DPI).toFixed(2));
    const pitch = mm(note5 - note4);
    assert.ok(Math.abs(pitch - 5) <= 0.3, `the English lines are ${pitch} mm apart`);
    assert.deepEqual(
      [mm(arabicBaseline - note5), mm(note7 - arabicBaseline)].map((gap) => Math.abs(gap - pitch) <= 0.3),
      [true, true],
      `the Arabic line's baseline is ${mm(arabicBaseline - note5)} mm under the line above and ${mm(note7 - arabicBaseline)} mm over the one below, not ${pitch}`,
    );
    assert.ok(Math.abs(inkHeight - expectedHeight) <= 3,
      `the Arabic line's ink is ${mm(inkHeight)} mm high, not the ${mm(expectedHeight)} mm of its face at 10 points`);
  });

  test("a long English name and role keep to the subtitle's box, clear of the page title", async () => {
    const name = "Maximilian Alexander Fitzgerald-Montgomery III";
    const title = "Principal Site Reliability Engineer for Payments Infrastructure (EMEA)";
    const saved = await exportFrom(await reportOf(name, title));
    const header = highlightsHeader(saved);
    keepPage(saved, "report-pdf-long-subtitle", header.page, 100);
    assert.equal(header.subtitle.map(({ word }) => word).join(" "), `${name} · ${title}`);
    // The box: 110 mm ending at the content's right edge, 192 mm (the reader's boxes run a little wide).
    const left = Math.min(...header.subtitle.map((word) => word.left));
    const right = Math.max(...header.subtitle.map((word) => word.right));
    assert.ok(left >= 81 && right <= 193, `the subtitle runs from ${left} to ${right} mm`);
    const titleEnd = Math.max(...header.title.map((word) => word.right));
    assert.ok(left > titleEnd, `the subtitle starts at ${left} mm, inside the title, which ends at ${titleEnd} mm`);
  });

  test("an Arabic name stands right of its Latin role, which keeps its own order and brackets", async () => {
    const saved = await exportFrom(await reportOf("سارة الحربي", "QA Lead (Payments)"));
    const header = highlightsHeader(saved);
    const picture = keepPage(saved, "report-pdf-arabic-name-subtitle", header.page, FINE_DPI);
    // The role is Helvetica text, so the reader finds its words in order; the name is a picture.
    assert.deepEqual(header.subtitle.map(({ word }) => word), ["QA", "Lead", "(Payments)", "·"]);
    const roleEnd = header.subtitle[2].right;
    const colourAt = pixelsOf(picture, FINE_DPI);
    // The name's white letters on the band, between the separator and the box's right edge.
    let written = 0;
    for (let y = 16; y < 23; y += 0.1) {
      for (let x = header.subtitle[3].right + 0.5; x < 192.5; x += 0.1) {
        if (colourAt(x, y).every((value) => value > 200)) written++;
      }
    }
    assert.ok(written > 10, `right of the role, which ends at ${roleEnd} mm, the name shows ${written} white points`);
  });

  // The left and right edges, in millimetres, of the white points of the header band between x `from` and `to`.
  function whiteBetween(picture, from, to) {
    const colourAt = pixelsOf(picture, FINE_DPI);
    const columns = [];
    for (let x = from; x < to; x += 0.05) {
      for (let y = 16; y < 23; y += 0.05) {
        if (colourAt(x, y).every((value) => value > 200)) {
          columns.push(x);
          break;
        }
      }
    }
    return columns.length === 0 ? null : { left: columns[0], right: columns.at(-1), count: columns.length };
  }

  test("a long Latin role and an Arabic name keep one space on each side of their separator", async () => {
    const role = "Senior Backend Engineer — Payments Platform (Riyadh, Hybrid)";
    const saved = await exportFrom(await reportOf("عبدالرحمن", role));
    const header = highlightsHeader(saved);
    const picture = keepPage(saved, "report-pdf-separator-spaces", header.page, FINE_DPI);
    const words = header.subtitle;
    assert.equal(words.map(({ word }) => word).join(" "), `${role} ·`);
    const [before, roleEnd, dot] = words.slice(-3);
    // The line is narrowed to its box, spaces and all: a space is what stands between two words of the role.
    const space = roleEnd.left - before.right;
    const name = whiteBetween(picture, dot.right, 193);
    assert.ok(name, "the name is drawn right of the separator");
    const gaps = { space, beforeDot: dot.left - roleEnd.right, afterDot: name.left - dot.right };
    assert.ok(Math.abs(gaps.beforeDot - space) < 0.1, `a space before the dot: ${JSON.stringify(gaps)}`);
    // The name's first letter stands a little inside its picture.
    assert.ok(gaps.afterDot > space - 0.1 && gaps.afterDot < space + 0.6, `a space after the dot: ${JSON.stringify(gaps)}`);
  });

  test("a role that mixes scripts reads in its own order: its Latin words as text, its Arabic one between its brackets", async () => {
    const saved = await exportFrom(await reportOf("Dana Li", "Lead (مهندس)"));
    const header = highlightsHeader(saved);
    const picture = keepPage(saved, "report-pdf-mixed-role-subtitle", header.page, FINE_DPI);
    const words = header.subtitle;
    assert.deepEqual(words.map(({ word }) => word), ["Dana", "Li", "·", "Lead", "(", ")"]);
    const [open, close] = words.slice(-2);
    const arabic = whiteBetween(picture, open.right, close.left);
    assert.ok(arabic && arabic.count > 10, `between the brackets, from ${open.right} to ${close.left} mm, the name shows ${arabic?.count} columns`);
    assert.equal(whiteBetween(picture, close.right + 0.2, 193), null, "nothing is drawn after the closing bracket");
  });

  for (const [decision, wanted, name] of [["توظيف بقوة", POSITIVE, "positive"], ["لا بشدة", NEGATIVE, "negative"]]) {
    test(`the Arabic decision "${decision}" gets the ${name} box`, async () => {
      const saved = await exportWith(decision);
      const colourAt = pixelsOf(keepPage(saved, `report-pdf-arabic-decision-${name}`, 1, DPI));
      // Inside the box, clear of its rounded corners and its text.
      const colour = colourAt(DECISION_BOX.left + 4, DECISION_BOX.top + 4);
      assert.ok(near(colour, wanted), `the box is filled rgb(${colour}), not rgb(${wanted})`);
      // The decision is written in white under the box's label (whose baseline is at 174 mm).
      let written = 0;
      for (let y = 178; y < DECISION_BOX.bottom - 2; y += 0.4) {
        for (let x = DECISION_BOX.left + 2; x < DECISION_BOX.right - 2; x += 0.4) {
          if (colourAt(x, y).every((value) => value > 200)) written++;
        }
      }
      assert.ok(written > 20, `the decision's line shows ${written} white points`);
      await until(async () => (await app.driver.executeScript(
        "return document.querySelector('.quorel-report-toast')?.textContent ?? ''")) === "Report downloaded", "the toast");
    });
  }
});

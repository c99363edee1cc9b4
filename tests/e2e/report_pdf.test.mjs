// The report PDF the report view exports, read back with poppler: manager
// notes longer than their box continue on a page of their own instead of
// running over the box's edge and the signature block, a decision written in
// Arabic gets the box its meaning calls for, the pages' subtitles keep to
// their box, to each part's own direction and to one side through the file,
// a line that mixes scripts reads in its own order wherever the report prints
// free text, a number keeps its percent sign and its unit, each line orders
// its Latin words and numbers as the page draws it, and names in any script
// print as they are written, in a face that has their letters.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, describe, test } from "node:test";
import { PNG } from "pngjs";
import { By } from "selenium-webdriver";
import { showIn, until } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";
import { seedQaLeadCandidate, transcribedRound } from "./qa_lead_candidate.mjs";
import { boxLikeness, missingGlyphBoxes } from "./missing_glyphs.mjs";
import { linesAsDrawn } from "./reading_order.mjs";
import {
  drawnPage, keepFirstPage, keepPage, keepPages, nextSavedPdf, pdfPageLines, pdfPageWords, pdfPictureInk, pdfPictures,
  savedPdfs,
} from "./saved_pdf.mjs";

// Where the pages put things, in millimetres: the notes box's bottom edge, the
// decision box on the cover, and the colours that box is filled with.
const NOTES_BOX_BOTTOM = 191;
const DECISION_BOX = { left: 110, top: 163, right: 192, bottom: 194 };
// The cover's score card, and the colour of the diagonal "CONFIDENTIAL" mark.
const SCORE_CARD = { left: 18, top: 155, right: 96, bottom: 203 };
const MARK = [224, 228, 235];
const POSITIVE = [35, 128, 73];
const NEGATIVE = [172, 52, 52];
const DPI = 60;
// Fine enough to tell a tenth of a millimetre: pages are read at it, and kept for the eye at KEPT_DPI.
const FINE_DPI = 300;
const KEPT_DPI = 100;

// Forty lines: more than the box holds, one of them Arabic.
const NOTE_LINES = Array.from({ length: 40 }, (_, index) =>
  index === 5 ? "أجاب بثقة عن الأسئلة التقنية." : `Note${index + 1} on how the candidate reasoned about flaky tests.`);

// An English line with Arabic words, and an Arabic line led by a Latin term.
const ENGLISH_MIXED = "Strong on retries; ضعيف في Terraform.";
const ARABIC_MIXED = "Kafka هو الخيار الأفضل لأن الرسائل لا تضيع أبداً.";
const MIXED = [ENGLISH_MIXED, ARABIC_MIXED];
// Lines long enough to wrap, each way.
const LONG_MIXED = [
  "Walked through the payment flow end to end, named the idempotency key as مفتاح التكرار and explained how a retried request finds the first answer instead of charging twice.",
  "API الدفع يرجع timeout بعد ٣٠ ثانية، فنعيد المحاولة مع نفس المفتاح ونراقب الطابور في Grafana حتى تعود الرسائل إلى مسارها الطبيعي دون أي فقدان.",
];

// Names whose letters Helvetica lacks, and a line of signs it lacks around an Arabic word.
const NAMES = [
  "Şükrü Yılmaz", "Łukasz Nowak", "Antonín Dvořák", "Дмитрий Соколов", "Νίκος Παππάς", "王伟", "נועה כהן", "Nguyễn Văn An",
  "अर्जुन शर्मा", "สมชาย ใจดี",
];
const SIGNS = "Latency ≤ 200 ms → مقبول ✓";
// A picture this like the box a face draws for a character it lacks shows one.
const MISSING_GLYPH_LIKENESS = 0.85;
// An Arabic line with Latin terms whose numbers end in a percent sign.
const PERCENT_LINE = "نسبة uptime 99.9% ممتازة والحمل على CPU 85%";

// Right-to-left lines in which a number meets a Latin unit or word, the
// everyday tokens of a technical interview.
const NUMBER_LINES = [
  "الـ p99 وصل 800ms وقت الذروة",
  "وكان حجمه 4GB",
  "كان €2.5M سنوياً",
  "وصلنا 10k مستخدم في أول شهر",
  "فعّلنا 2FA لكل الحسابات",
  "صار الاستعلام أسرع 3x بعد الفهرس",
  "الخدمة تشتغل 24h بدون توقف",
];
// Lines of Latin phrases in Arabic sentences, and Arabic names in English ones.
const PHRASE_LINES = [
  "عنده شهادة AWS Certified Solutions Architect – Associate.",
  "Kafka Connect ما اشتغلت عليه كثير بصراحة",
  "Kafka هو الخيار الأفضل لأن الرسائل لا تضيع أبداً.",
  "استخدمنا Spring Boot مع Spring Cloud Gateway و Redis Cluster و Elasticsearch.",
  "يستخدم React Native و Flutter.",
  "سوينا load testing بـ k6 ووصلنا 10k RPS بدون errors.",
  "نقاط القوة: Docker, CI/CD, monitoring",
  "Interview with عبدالرحمن بن محمد القحطاني went well.",
  "Offer approved by سلطان العتيبي yesterday.",
  "Panel: ريم الحربي and Tom Baker.",
  "Interviewed by عبدالله بن سعيد الغامدي and Sarah.",
];
// Heads the lines in the notes, so that the test finds where they start.
const ORDER_HEAD = "Lines in their drawn order:";
// The words Helvetica prints of a line, as the reader finds them: Latin
// letters and digits, with the signs inside a word ("2.5M", "CI/CD").
const LATIN_WORD = /[A-Za-z0-9]+(?:[.,/:'-][A-Za-z0-9]+)*/g;
const latinWords = (text) => text.match(LATIN_WORD) ?? [];

// The round's report as the AI service writes it: mixed lines in its summary,
// lists, score notes and key moments.
const MIXED_REPORT = {
  technical: { score: 4, note: ENGLISH_MIXED },
  rationale: [...MIXED, ...LONG_MIXED].join("\n"),
  key_strengths: MIXED,
  key_weaknesses: [ARABIC_MIXED],
  key_moments: MIXED,
};

describe("the report PDF", () => {
  let app;
  let role;
  let candidate;
  let sessionId;
  const invoke = (command, args) => app.invoke(command, args);

  before(async () => {
    app = await launchAgainstFakeAiService({ changes: { report: MIXED_REPORT } });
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
  async function exportFrom(report, language = "en") {
    const savedBefore = savedPdfs(app).length;
    await showIn(app.driver, language, "light", report, ".quorel-report-view .quorel-report-scorecard");
    await app.driver.findElement(By.xpath("//button[normalize-space(.) = 'Export PDF']")).click();
    return nextSavedPdf(app, savedBefore);
  }

  // Exports the round's report from its view with `decision` stored, and answers the saved file.
  async function exportWith(decision) {
    await invoke("update_report_decision", { input: { session_id: sessionId, decision, overridden: true } });
    return exportFrom(`#/roles/${role.id}/candidates/${candidate.id}/sessions/${sessionId}/report`);
  }

  // The route of the report of a round of a new candidate `name` for a new role `title`, with `notes` from the manager.
  async function reportOf(name, title, notes = "") {
    const newRole = await invoke("create_role", {
      input: { title, seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "en" },
    });
    const newCandidate = await invoke("create_candidate", {
      input: { role_id: newRole.id, name, email: "", resume_text: "Ten years of Playwright suites.", resume_file_path: "" },
    });
    const { sessionId: id, lines } = await transcribedRound(invoke, newCandidate.id);
    await invoke("generate_interview_report", { sessionId: String(id), transcript: lines.join("\n"), scores: [4, 3] });
    if (notes) await invoke("update_report_manager_notes", { input: { session_id: id, manager_notes: notes } });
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

  // The colours of a page drawn at `dpi` (as drawnPage or keptPicture gives it), looked up by millimetres.
  function pixelsOf(drawn, dpi = DPI) {
    return (xMm, yMm) => drawn.colour(Math.round((xMm * dpi) / 25.4), Math.round((yMm * dpi) / 25.4));
  }
  // A page kept as a PNG picture, read as drawnPage reads one.
  function keptPicture(file) {
    const png = PNG.sync.read(readFileSync(file));
    return {
      width: png.width,
      height: png.height,
      colour(x, y) {
        const at = (y * png.width + x) * 4;
        return [png.data[at], png.data[at + 1], png.data[at + 2]];
      },
    };
  }
  // Keeps page `page` of the file for the eye as <artefacts>/<name>.png, and answers the page read at FINE_DPI.
  function keepAndRead(saved, name, page) {
    keepPage(saved, name, page, KEPT_DPI);
    return drawnPage(saved, page, FINE_DPI);
  }
  const near = (colour, wanted) => colour.every((value, index) => Math.abs(value - wanted[index]) <= 6);
  // The points of a box (in millimetres) of a page drawn at `dpi` whose colour is far from the box's most common one.
  const inkIn = (colourAt, { left, top, right, bottom }, dpi) => {
    const step = 25.4 / dpi;
    const colours = [];
    for (let y = top; y < bottom; y += step) for (let x = left; x < right; x += step) colours.push(colourAt(x, y));
    const counts = new Map();
    for (const colour of colours) counts.set(colour.join(), (counts.get(colour.join()) ?? 0) + 1);
    const ground = [...counts].sort((a, b) => b[1] - a[1])[0][0].split(",").map(Number);
    return colours.filter((colour) => colour.reduce((sum, value, at) => sum + Math.abs(value - ground[at]), 0) > 120).length;
  };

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
    const page = keepAndRead(saved, "report-pdf-notes-measured", notesAt + 1);
    const pixel = (mm) => Math.round((mm * FINE_DPI) / 25.4);
    // How many dark points each row of a part of the page holds, by row in pixels.
    const inkRows = ({ left, top, right, bottom }) => {
      const rows = new Map();
      for (let y = pixel(top); y <= pixel(bottom); y++) {
        let ink = 0;
        for (let x = pixel(left); x <= pixel(right); x++) {
          if (page.colour(x, y).every((value) => value < 170)) ink++;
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

  test("an Arabic name of as many words as its Latin role stands right of it, and the role keeps its own order and brackets", async () => {
    const saved = await exportFrom(await reportOf("سارة عبدالله الحربي", "QA Lead (Payments)"));
    const header = highlightsHeader(saved);
    const colourAt = pixelsOf(keepAndRead(saved, "report-pdf-arabic-name-subtitle", header.page), FINE_DPI);
    // The role is Helvetica text, so the reader finds its words in order; the name is a picture.
    assert.deepEqual(header.subtitle.map(({ word }) => word), ["QA", "Lead", "(Payments)", "·"]);
    const roleEnd = header.subtitle[2].right;
    // The name's white letters on the band, between the separator and the box's right edge.
    let written = 0;
    for (let y = 16; y < 23; y += 0.1) {
      for (let x = header.subtitle[3].right + 0.5; x < 192.5; x += 0.1) {
        if (colourAt(x, y).every((value) => value > 200)) written++;
      }
    }
    assert.ok(written > 10, `right of the role, which ends at ${roleEnd} mm, the name shows ${written} white points`);
  });

  // The left and right edges, in millimetres, of the white points of the header band
  // of a page read at FINE_DPI, between x `from` and `to`.
  function whiteBetween(page, from, to) {
    const colourAt = pixelsOf(page, FINE_DPI);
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

  test("an Arabic name and a long Latin role keep one space on each side of their separator", async () => {
    const role = "Senior Backend Engineer — Payments Platform (Riyadh, Hybrid)";
    const saved = await exportFrom(await reportOf("عبدالرحمن", role));
    const header = highlightsHeader(saved);
    const drawn = keepAndRead(saved, "report-pdf-separator-spaces", header.page);
    const words = header.subtitle;
    // Most of the line's words are the role's Latin ones, so it reads left to right, the name first.
    assert.equal(words.map(({ word }) => word).join(" "), `· ${role}`);
    const [dot, roleStart, after] = words;
    // The line is narrowed to its box, spaces and all: a space is what stands between two words of the role.
    const space = after.left - roleStart.right;
    const name = whiteBetween(drawn, 80, dot.left);
    assert.ok(name, "the name is drawn left of the separator");
    const gaps = { space, beforeDot: dot.left - name.right, afterDot: roleStart.left - dot.right };
    assert.ok(Math.abs(gaps.afterDot - space) < 0.1, `a space after the dot: ${JSON.stringify(gaps)}`);
    // The name's last letter stands a little inside its picture.
    assert.ok(gaps.beforeDot > space - 0.1 && gaps.beforeDot < space + 0.6, `a space before the dot: ${JSON.stringify(gaps)}`);
  });

  test("a role of mostly Latin words reads left to right: its Latin words as text, its Arabic one between its brackets", async () => {
    const saved = await exportFrom(await reportOf("Dana Li", "Lead Engineer (مهندس)"));
    const header = highlightsHeader(saved);
    const drawn = keepAndRead(saved, "report-pdf-mixed-role-subtitle", header.page);
    const words = header.subtitle;
    assert.deepEqual(words.map(({ word }) => word), ["Dana", "Li", "·", "Lead", "Engineer", "(", ")"]);
    const [open, close] = words.slice(-2);
    const arabic = whiteBetween(drawn, open.right, close.left);
    assert.ok(arabic && arabic.count > 10, `between the brackets, from ${open.right} to ${close.left} mm, the name shows ${arabic?.count} columns`);
    assert.equal(whiteBetween(drawn, close.right + 0.2, 193), null, "nothing is drawn after the closing bracket");
  });

  test("a role of mostly Arabic words reads right to left: its leading Latin word at its right end", async () => {
    const saved = await exportFrom(await reportOf("Dana Li", "Lead (مهندس أول)"));
    const header = highlightsHeader(saved);
    const drawn = keepAndRead(saved, "report-pdf-arabic-role-subtitle", header.page);
    const words = header.subtitle;
    assert.deepEqual(words.map(({ word }) => word), ["Dana", "Li", "·", "Lead"]);
    const [, , dot, lead] = words;
    const arabic = whiteBetween(drawn, dot.right + 0.2, lead.left - 0.2);
    assert.ok(arabic && arabic.count > 10, `between the separator and "Lead" the role shows ${arabic?.count} columns`);
    assert.ok(lead.right > 191, `"Lead" ends the line at ${lead.right} mm`);
  });

  test("a mixed line reads in its own order wherever free text is printed, in either page language", async () => {
    const report = await reportOf("Dana Li", "Lead (مهندس)", MIXED.join("\n"));
    const exported = { en: await exportFrom(report, "en"), ar: await exportFrom(report, "ar") };
    const pages = pdfPageWords(exported.en);
    const words = (saved) => pdfPageWords(saved).map((page) => page.map(({ word }) => word).join(" "));
    assert.deepEqual(words(exported.ar), words(exported.en), "the page's language leaves the file's text as it is");
    keepFirstPage(exported.en, "report-pdf-mixed-en");
    const pageNumbers = pages.map((_, index) => index + 1);
    keepPages(exported.en, "report-pdf-mixed-en", pageNumbers, 80);
    keepPages(exported.ar, "report-pdf-mixed-ar", pageNumbers, 80);
    // Points of page `page` in any of the text colours (the darkest of each is under 180, the watermark's
    // and the section bands' over 220), in a band of the line of `word`, between x `from` and `to` in millimetres.
    const pictures = new Map();
    const inkOf = (page, word) => {
      if (!pictures.has(page)) pictures.set(page, pixelsOf(drawnPage(exported.en, page, FINE_DPI), FINE_DPI));
      const colourAt = pictures.get(page);
      return (from, to) => {
        let ink = 0;
        for (let y = word.top; y < word.bottom; y += 0.1) {
          for (let x = from; x < to; x += 0.1) if (Math.min(...colourAt(x, y)) < 150) ink++;
        }
        return ink;
      };
    };
    const onLineOf = (page, word) => (text) =>
      pages[page - 1].filter((found) => found.word === text && Math.abs(found.bottom - word.bottom) < 0.5 && found.left > word.left - 200);
    // Where the English line is printed: its Latin words left to right, the Arabic picture between "retries;" and "Terraform.".
    // ("Strong" alone is also the decision's first word, on the cover.)
    const english = pages.flatMap((words, index) =>
      words.filter((word, at) => word.word === "Strong" && words[at + 1]?.word === "on").map((word) => ({ page: index + 1, word })));
    const englishPages = english.map(({ page }) => page);
    assert.ok(english.length >= 5, `the English line is printed as text ${english.length} times, on pages ${englishPages}`);
    for (const { page, word } of english) {
      const [on, retries, terraform] = ["on", "retries;", "Terraform."].map((text) =>
        onLineOf(page, word)(text).find((found) => found.left > word.left));
      assert.ok(on && retries && terraform, `page ${page}: "Strong" at ${word.left} mm has its line's words after it`);
      assert.ok(word.right < on.left && on.right < retries.left && retries.right < terraform.left,
        `page ${page}: left to right, ${[word, on, retries, terraform].map(({ word: text, left }) => `${text} at ${left.toFixed(1)}`)}`);
      // The two Arabic words take the room of about nine letters, between the two Latin words that frame them.
      assert.ok(terraform.left - retries.right > 5, `page ${page}: ${terraform.left - retries.right} mm between "retries;" and "Terraform."`);
      assert.ok(inkOf(page, word)(retries.right + 0.3, terraform.left - 0.3) > 20, `page ${page}: the Arabic words between them`);
    }
    // A long Arabic line wraps into lines that each read right to left: its Latin terms from the right, in order.
    const summary = pages[1];
    const [api, timeout, grafana] = ["API", "timeout", "Grafana"].map((text) => summary.find(({ word }) => word === text));
    assert.ok(api && timeout && grafana, "the Arabic line's Latin terms are printed as text");
    assert.ok(api.right > 191 && timeout.right < api.left - 10 && grafana.right < timeout.left - 20,
      `right to left: ${[api, timeout, grafana].map(({ word, left }) => `${word} at ${left.toFixed(1)}`)}`);
    assert.ok([timeout, grafana].every(({ bottom }) => Math.abs(bottom - api.bottom) < 0.5), "on the wrapped line's first line");
    // Where the Arabic line is printed: "Kafka" at the line's right end, its Arabic words on its left.
    const kafka = pages.flatMap((words, index) => words.filter(({ word }) => word === "Kafka").map((word) => ({ page: index + 1, word })));
    assert.ok(kafka.length >= 5, `the Latin term is printed as text ${kafka.length} times, on pages ${kafka.map(({ page }) => page)}`);
    for (const { page, word } of kafka) {
      // Each block that holds it ends between 185 and 192 mm.
      assert.ok(word.right > 183 && word.right < 193, `page ${page}: "Kafka" ends at ${word.right} mm, not at the line's right`);
      const ink = inkOf(page, word);
      assert.ok(ink(word.left - 60, word.left - 0.3) > 200, `page ${page}: the Arabic words stand left of "Kafka"`);
      assert.equal(ink(word.right + 0.4, word.right + 2.5), 0, `page ${page}: nothing is drawn right of "Kafka"`);
    }
  });

  test("each line of the notes prints its Latin words and numbers in the order the page draws them", async () => {
    const lines = [...NUMBER_LINES, ...PHRASE_LINES];
    const report = await reportOf("Dana Li", "QA Lead", [ORDER_HEAD, ...lines].join("\n"));
    // The report view shows a custom score's note line by line, each in the direction the page's rule gives it.
    const id = Number(/sessions\/(\d+)\//.exec(report)[1]);
    const scores = JSON.stringify([{ label: "Mixed lines", score: 4, note: lines.join("\n") }]);
    await invoke("update_report_custom_scores", { input: { session_id: id, custom_category_scores_json: scores } });
    const saved = await exportFrom(report);
    const drawn = await linesAsDrawn(app.driver, ".quorel-report-score .quorel-report-text span[dir]", lines);
    const wanted = lines.map((line, index) => ({ line, words: latinWords(drawn[index]) }));
    keepFirstPage(saved, "report-pdf-drawn-order");
    // The notes print on the interviewer notes page and in the manager's box, each line on a line of its own.
    const pages = pdfPageLines(saved);
    const places = pages.flatMap((pageLines, index) => {
      const head = pageLines.findIndex((words) => words.map(({ word }) => word).join(" ") === ORDER_HEAD);
      return head < 0 ? [] : [{ page: index + 1, printed: pageLines.slice(head + 1, head + 1 + lines.length) }];
    });
    assert.equal(places.length, 2, `the notes are printed on pages ${places.map(({ page }) => page)}`);
    for (const { page, printed } of places) {
      keepPage(saved, `report-pdf-drawn-order-page-${page}`, page, 100);
      const found = lines.map((line, index) => ({ line, words: latinWords((printed[index] ?? []).map(({ word }) => word).join(" ")) }));
      assert.deepEqual(found, wanted, `page ${page}: the Latin words and numbers of each line, left to right`);
    }
  });

  // The words the reader finds in the file `saved` that are not among the words `known`.
  const wordsBeyond = (saved, known) => pdfPageWords(saved).flat().map(({ word }) => word).filter((word) => !known.has(word));

  test("every name prints as it is written on the cover, in the header, in the notes and in a table cell", async () => {
    const plain = await exportFrom(await reportOf("Dana Li", "QA Lead"));
    const plainWords = new Set(pdfPageWords(plain).flat().map(({ word }) => word));
    // The box a face draws for a character it lacks, by the height of the pictures it is looked for in.
    const missingBoxes = new Map();
    for (const [index, name] of NAMES.entries()) {
      const report = await reportOf(name, SIGNS, [name, SIGNS].join("\n"));
      const id = Number(/sessions\/(\d+)\//.exec(report)[1]);
      const scores = JSON.stringify([{ label: name, score: 4, note: SIGNS }]);
      await invoke("update_report_custom_scores", { input: { session_id: id, custom_category_scores_json: scores } });
      const saved = await exportFrom(report);
      keepFirstPage(saved, `report-pdf-name-${index + 1}`);
      // What the reader finds as text is what was written, in whole words: nothing Helvetica could not print.
      const written = new Set([name, SIGNS].flatMap((text) => text.split(" ")));
      const strays = wordsBeyond(saved, plainWords).filter((word) => !written.has(word));
      assert.deepEqual(strays, [], `${name}: the reader finds words that were not written`);
      // Every picture has ink: its page is drawn at 80 dpi, and the picture's box holds points unlike its ground.
      const pictures = pdfPictures(saved);
      const byPage = new Map();
      for (const box of pictures) byPage.set(box.page, [...(byPage.get(box.page) ?? []), box]);
      assert.ok(byPage.has(1) && byPage.has(2) && byPage.size >= 5, `${name}: pictures on pages ${[...byPage.keys()]}`);
      const drawn = keepPages(saved, `report-pdf-name-${index + 1}`, [...byPage.keys()], 80);
      for (const [page, boxes] of byPage) {
        const colourAt = pixelsOf(keptPicture(drawn.get(page)), 80);
        for (const box of boxes) {
          assert.ok(inkIn(colourAt, box, 80) > 4, `${name}: page ${page}: the picture at ${JSON.stringify(box)} has no ink`);
        }
      }
      // Every picture's ink is its letters: none shows the box of a character no installed face has.
      for (const picture of pdfPictureInk(saved)) {
        if (!missingBoxes.has(picture.height)) missingBoxes.set(picture.height, await missingGlyphBoxes(app.driver, picture.height));
        const likeness = Math.max(...missingBoxes.get(picture.height).map((box) => boxLikeness(picture, box)));
        assert.ok(likeness < MISSING_GLYPH_LIKENESS,
          `${name}: a picture on page ${picture.page} shows the box of a missing character (likeness ${likeness.toFixed(2)})`);
      }
    }
  });

  test("a number keeps its percent sign at its end in a right-to-left line", async () => {
    const saved = await exportFrom(await reportOf("Dana Li", "QA Lead", PERCENT_LINE));
    keepPage(saved, "report-pdf-percent", 4, 80);
    // The line is printed in the interviewer's notes and in the manager's.
    const words = pdfPageWords(saved).flat();
    for (const [term, number] of [["uptime", "99.9%"], ["CPU", "85%"]]) {
      const terms = words.filter(({ word }) => word === term);
      assert.ok(terms.length >= 2, `"${term}" is printed ${terms.length} times`);
      for (const found of terms) {
        const next = words.find(({ word, bottom, left }) => word === number && Math.abs(bottom - found.bottom) < 0.5 && left > found.right);
        assert.ok(next && next.left - found.right < 3, `"${number}" follows "${term}", which ends at ${found.right.toFixed(1)} mm`);
      }
    }
  });

  test("the page header keeps its side on every page", async () => {
    // Beside its role the name reads left to right (two Arabic words of nine); beside
    // "Collaborative view" or "Confidential" alone, where it opens the line, it would not.
    const saved = await exportFrom(await reportOf("سلطان العتيبي", "Senior Backend Engineer for the Payments Platform"));
    const pages = pdfPageWords(saved);
    keepPages(saved, "report-pdf-header-side", pages.slice(1).map((_, index) => index + 2), KEPT_DPI);
    pages.slice(1).forEach((words, index) => {
      const page = index + 2;
      const drawn = drawnPage(saved, page, FINE_DPI);
      const band = words.filter(({ word, bottom, left }) => bottom < 27 && left > 80 && word !== "QUOREL");
      const dot = band.find(({ word }) => word === "·");
      assert.ok(dot, `page ${page}: the subtitle's separator is printed`);
      const leftOfDot = band.filter(({ right }) => right <= dot.left).map(({ word }) => word);
      assert.deepEqual(leftOfDot, [], `page ${page}: only the name stands left of the separator`);
      assert.ok(whiteBetween(drawn, 80, dot.left)?.count > 10, `page ${page}: the name is drawn left of the separator`);
    });
  });

  test("the cover's CONFIDENTIAL mark shows where it crosses the score card", async () => {
    const saved = await exportWith("Strong Yes");
    const colourAt = pixelsOf(keptPicture(keepPage(saved, "report-pdf-cover-mark", 1, DPI)));
    // The card's top right, clear of its label and score, which the mark's first letters cross.
    let points = 0;
    let marked = 0;
    for (let y = SCORE_CARD.top + 2; y < 180; y += 0.4) {
      for (let x = 60; x < SCORE_CARD.right - 2; x += 0.4) {
        points++;
        if (near(colourAt(x, y), MARK)) marked++;
      }
    }
    assert.ok(marked > points / 20, `${marked} of ${points} points of the card show the mark`);
  });

  for (const [decision, wanted, name] of [["توظيف بقوة", POSITIVE, "positive"], ["لا بشدة", NEGATIVE, "negative"]]) {
    test(`the Arabic decision "${decision}" gets the ${name} box`, async () => {
      const saved = await exportWith(decision);
      const colourAt = pixelsOf(keptPicture(keepPage(saved, `report-pdf-arabic-decision-${name}`, 1, DPI)));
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

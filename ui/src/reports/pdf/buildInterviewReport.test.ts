// @vitest-environment node
/// <reference types="node" />
// The document is written by the real library and read back with poppler, so
// what is checked is what a reader of the file sees.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { jsPDF } from "jspdf";
import { autoTable } from "jspdf-autotable";
import { afterAll, describe, expect, it } from "vitest";
import type { InterviewerNoteEntry, ReportExportInput } from "../reportExportInput";
import { buildInterviewReport, type PdfLibrary } from "./buildInterviewReport";
import { helveticaCanEncode } from "./helveticaEncoding";

const folder = mkdtempSync(join(tmpdir(), "quorel-report-"));
afterAll(() => rmSync(folder, { recursive: true, force: true }));

function record(changes: Partial<ReportExportInput> = {}): ReportExportInput {
  return {
    candidateName: "Dana Whitfield",
    roleTitle: "Platform Engineer",
    interviewDate: "2026-03-14 09:30:00",
    overallScore: 3.8,
    decision: "Yes",
    durationMinutes: 45,
    scores: [{ category: "Communication", score: 4, notes: "Clear" }],
    aiSummary: "Steady answers.",
    strengths: ["Calm under pressure"],
    weaknesses: [],
    resumeVsReality: [],
    keyQuestions: [],
    bestAnswers: [],
    concerns: [],
    ...changes,
  };
}

const library: PdfLibrary = { jsPDF, autoTable, makeCanvas: null };

/** A word as the reader places it, its box in millimetres from the page's top left. */
interface PlacedWord {
  word: string;
  left: number;
  top: number;
  right: number;
  bottom: number;
}

interface ReadBack {
  pages: number;
  text: (page: number) => string;
  /** Every word with the bottom of its box, in points from the top of its page. */
  words: () => { word: string; bottom: number }[];
  /** The words of each page, in reading order, with the top and bottom of their boxes in millimetres. */
  pageWords: () => PlacedWord[][];
  run: (tool: string, ...args: string[]) => string;
  /** The pictures on a page (a soft mask after its image) as pdfimages writes them, one value a pixel. */
  extractImages: (page: number) => Uint8Array[];
}

let written = 0;
function readBack(doc: jsPDF): ReadBack {
  written += 1;
  const file = join(folder, `report-${written}.pdf`);
  writeFileSync(file, Buffer.from(doc.output("arraybuffer")));
  const run = (tool: string, ...args: string[]) => execFileSync(tool, [...args, file], { encoding: "utf8" });
  const pages = Number(/^Pages:\s+(\d+)$/m.exec(run("pdfinfo"))?.[1]);
  const text = (page: number) =>
    execFileSync("pdftotext", ["-raw", "-f", String(page), "-l", String(page), file, "-"], { encoding: "utf8" });
  const words = () =>
    [...execFileSync("pdftotext", ["-bbox", file, "-"], { encoding: "utf8" }).matchAll(/yMax="([\d.]+)">([^<]*)</g)].map(
      ([, bottom, word = ""]) => ({ word, bottom: Number(bottom) }),
    );
  const mm = (points: string | undefined) => (Number(points) * 25.4) / 72;
  const pageWords = () =>
    execFileSync("pdftotext", ["-bbox", file, "-"], { encoding: "utf8" })
      .split("<page ")
      .slice(1)
      .map((page) =>
        [...page.matchAll(/xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</g)].map(
          ([, left, top, right, bottom, word = ""]) => ({ word, left: mm(left), top: mm(top), right: mm(right), bottom: mm(bottom) }),
        ),
      );
  const extractImages = (page: number) => {
    const root = `report-${written}-page-${page}`;
    execFileSync("pdfimages", ["-f", String(page), "-l", String(page), file, join(folder, root)]);
    return readdirSync(folder)
      .filter((name) => name.startsWith(`${root}-`))
      .sort()
      .map((name) => netpbmPixels(readFileSync(join(folder, name))));
  };
  return { pages, text, words, pageWords, run, extractImages };
}

/**
 * The pixels of a binary netpbm file, what follows its magic, size and (but
 * for a bitmap) maximum; of a colour one, the first of each pixel's three.
 */
function netpbmPixels(bytes: Buffer): Uint8Array {
  const magic = bytes.subarray(0, 2).toString();
  const fields = magic === "P4" ? 3 : 4;
  let at = 0;
  for (let field = 0; field < fields; field++) {
    while (/\s/.test(String.fromCharCode(bytes[at]!))) at++;
    while (!/\s/.test(String.fromCharCode(bytes[at]!))) at++;
  }
  const pixels = bytes.subarray(at + 1);
  return magic === "P6" ? pixels.filter((_, index) => index % 3 === 0) : new Uint8Array(pixels);
}

/** A jsPDF whose documents `patch` has changed, with the library's plugins. */
function spyingPdf(patch: (doc: jsPDF) => void): typeof jsPDF {
  const SpyingPdf = function (...args: ConstructorParameters<typeof jsPDF>) {
    const doc = new jsPDF(...args);
    patch(doc);
    return doc;
  };
  return Object.assign(SpyingPdf, { API: jsPDF.API }) as unknown as typeof jsPDF;
}

function occurrences(text: string, word: string): number {
  return text.split(word).length - 1;
}

function noteEntries(count: number): InterviewerNoteEntry[] {
  return Array.from({ length: count }, (_, index) => ({
    role: `Round ${index + 1}`,
    name: `Interviewer${index + 1}`,
    score: index % 2 === 0 ? 3.5 : null,
    recommendation: index % 3 === 0 ? "" : "Hire",
    notes: "Asked about on-call duty and the last incident review.\nFollowed up on testing habits.",
  }));
}

describe("the report document", () => {
  it("has six pages, each with the watermark and the final page count", () => {
    const pdf = readBack(buildInterviewReport(library, record()));
    expect(pdf.pages).toBe(6);
    for (let page = 1; page <= 6; page += 1) {
      expect(pdf.text(page)).toContain(`Page ${page} of 6`);
      expect(pdf.text(page)).toContain("CONFIDENTIAL");
    }
    expect(pdf.text(1)).toContain("INTERVIEW ASSESSMENT REPORT");
    expect(pdf.text(1)).toContain("Duration: 45 minutes");
  });

  it("continues ten interviewer notes on pages headed as continued, counted in every footer", () => {
    const pdf = readBack(buildInterviewReport(library, record({ interviewerNotes: noteEntries(10) })));
    expect(pdf.pages).toBeGreaterThan(6);
    const notePages = Array.from({ length: pdf.pages - 5 }, (_, index) => pdf.text(4 + index));
    expect(notePages[0]).toContain("Dana Whitfield · Collaborative view");
    for (const page of notePages.slice(1)) {
      expect(page).toContain("Interviewer Notes");
      expect(page).toContain("Dana Whitfield · Continued");
    }
    const allNotes = notePages.join("\n");
    for (let entry = 1; entry <= 10; entry += 1) expect(occurrences(allNotes, `INTERVIEWER${entry}\n`)).toBe(1);
    expect(allNotes).toContain("Score: —/5 | Recommendation: Pending");
    for (let page = 1; page <= pdf.pages; page += 1) {
      expect(pdf.text(page)).toContain(`Page ${page} of ${pdf.pages}`);
    }
    expect(pdf.text(pdf.pages)).toContain("Manager Notes");
  });

  it("carries a full score page over to a continued page, clear of the footer", () => {
    const notes = "Explained the trade-offs of a queue-based design, then the failure modes of each choice.";
    const input = record({
      scores: Array.from({ length: 9 }, (_, index) => ({ category: `Skill${index}`, score: 3, notes })),
      aiSummary: Array.from({ length: 6 }, () => notes).join("\n"),
      strengths: Array.from({ length: 8 }, (_, index) => `Strength${index}`),
      weaknesses: ["Weakness0", "Weakness1"],
      resumeVsReality: ["LastClaim"],
    });
    const pdf = readBack(buildInterviewReport(library, input));
    expect(pdf.text(3)).toContain("Score Breakdown Dana Whitfield · Continued");
    const breakdown = pdf.text(2) + pdf.text(3);
    for (const word of ["Strength7", "Weakness1", "LastClaim"]) expect(breakdown).toContain(word);
    expect(pdf.text(4)).toContain("Transcript Highlights");

    // Below the footer's rule at 279 mm there is nothing but the footer.
    const footerRule = (279 * 72) / 25.4;
    const footer = new Set(
      "Confidential — Generated by Quorel Page of This report contains candidate assessment data. Handle per PDPL guidelines.".split(" "),
    );
    const words = pdf.words();
    expect(words.length).toBeGreaterThan(100);
    const crossing = words.filter(({ word, bottom }) => bottom > footerRule && !footer.has(word) && !/^\d+$/.test(word));
    expect(crossing).toEqual([]);
  });

  it("keeps long manager notes in their box, clear of the signature block, and continues them on a page of their own", () => {
    const lines = Array.from({ length: 40 }, (_, index) => `Note${index + 1} on the answers`);
    const pdf = readBack(buildInterviewReport(library, record({ managerNotes: lines.join("\n") })));
    expect(pdf.pages).toBe(7);
    const [notesPage, continuedPage] = pdf.pageWords().slice(5);
    const notesOn = (words: { word: string; bottom: number }[]) => words.filter(({ word }) => /^Note\d+$/.test(word));
    const signature = notesPage!.find(({ word }) => word === "Signature")!;
    // The box runs from 46 to 191 mm; the signature block starts at 229 mm.
    const boxBottom = 191;
    expect(signature.top).toBeGreaterThan(boxBottom);
    const boxed = notesOn(notesPage!);
    expect(boxed.length).toBeGreaterThan(20);
    expect(boxed.filter(({ bottom }) => bottom > boxBottom)).toEqual([]);
    expect(pdf.text(7)).toContain("Manager Notes");
    expect(pdf.text(7)).toContain("Dana Whitfield · Continued");
    // Every line once, in order, the rest on the continued page.
    expect([...boxed, ...notesOn(continuedPage!)].map(({ word }) => word)).toEqual(lines.map((line) => line.split(" ")[0]));
    expect(pdf.text(7)).toContain("Page 7 of 7");
  });

  it("draws the first 8 of 12 strengths", () => {
    const strengths = Array.from({ length: 12 }, (_, index) => `Strength${String(index + 1).padStart(2, "0")}`);
    const page = readBack(buildInterviewReport(library, record({ strengths }))).text(2);
    expect(strengths.filter((strength) => page.includes(strength))).toEqual(strengths.slice(0, 8));
  });

  it("lists nine score rows in the table and bars the first seven", () => {
    const scores = Array.from({ length: 9 }, (_, index) => ({
      category: `Skill${String.fromCharCode(65 + index)}`,
      score: index === 0 ? 6 : index === 1 ? -1 : 2.25,
      notes: "",
    }));
    const page = readBack(buildInterviewReport(library, record({ scores }))).text(2);
    const counts = scores.map((row) => occurrences(page, row.category));
    expect(counts).toEqual([2, 2, 2, 2, 2, 2, 2, 1, 1]);
    expect(occurrences(page, "/5")).toBe(7);
    expect(page).toContain("6.0/5");
    expect(page).toContain("-1.0/5");
  });

  it.each([
    ["", "Interview date: Undated"],
    ["sometime in spring", "Interview date: sometime in spring"],
    [String(Date.UTC(2026, 2, 14, 9) / 1000), "Interview date: March 14, 2026"],
    [String(Date.UTC(2026, 2, 14, 9)), "Interview date: March 14, 2026"],
  ])("prints the interview date %j as %j", (interviewDate, line) => {
    const cover = readBack(buildInterviewReport(library, record({ interviewDate }))).text(1);
    expect(cover).toContain(line);
  });

  it("prints the empty sections' own texts", () => {
    const input = record({ overallScore: null, aiSummary: "", managerNotes: "   " });
    const pdf = readBack(buildInterviewReport(library, input));
    expect(pdf.text(1)).toContain("— / 5");
    expect(pdf.text(2)).not.toContain("AI SUMMARY");
    expect(pdf.text(3)).toContain("No questions recorded.");
    expect(pdf.text(3)).toContain("No high-scoring answer was identified.");
    expect(pdf.text(3)).toContain("No concern was flagged.");
    expect(pdf.text(4)).toContain("No interviewer notes were recorded.");
    expect(pdf.text(5)).toContain("Decision Alignment: Not available");
    expect(occurrences(pdf.text(5), "None recorded.")).toBe(3);
    expect(pdf.text(6)).toContain("No private manager notes were recorded.");
  });

  it("holds a long subtitle to its box, right of the page title, and writes it whole", () => {
    const candidateName = "Maximilian Alexander Fitzgerald-Montgomery III";
    const roleTitle = "Principal Site Reliability Engineer for Payments Infrastructure (EMEA)";
    const pages = readBack(buildInterviewReport(library, record({ candidateName, roleTitle }))).pageWords();
    const headers = [
      ["Score Breakdown", roleTitle],
      ["Transcript Highlights", roleTitle],
      ["Interviewer Notes", "Collaborative view"],
      ["Consolidated View", "Team assessment"],
      ["Manager Notes", "Confidential"],
    ] as const;
    headers.forEach(([title, second], index) => {
      // The title's and the subtitle's line in the header band; "QUOREL" stands above them.
      const line = pages[index + 1]!.filter(({ word, bottom }) => bottom < 27 && word !== "QUOREL");
      const titleWords = line.filter(({ word }) => title.split(" ").includes(word));
      const subtitle = line.filter((word) => !titleWords.includes(word));
      expect(subtitle.map(({ word }) => word).join(" "), title).toBe(`${candidateName} · ${second}`);
      // The box: 110 mm wide, ending at the content's right edge (the reader's boxes run a little wide).
      expect(Math.min(...subtitle.map(({ left }) => left)), title).toBeGreaterThanOrEqual(192 - 110 - 1);
      expect(Math.max(...subtitle.map(({ right }) => right)), title).toBeLessThanOrEqual(192 + 1);
      expect(Math.min(...subtitle.map(({ left }) => left)), title).toBeGreaterThan(Math.max(...titleWords.map(({ right }) => right)));
    });
  });
});

describe("the decision box", () => {
  // The fill colour in force when the decision box's rectangle is drawn.
  function decisionFill(decision: string): { fill: string; cover: string } {
    let fill = "";
    let boxFill = "";
    const SpyingPdf = spyingPdf((doc) => {
      const setFillColor = doc.setFillColor.bind(doc);
      const roundedRect = doc.roundedRect.bind(doc);
      doc.setFillColor = ((...colour: number[]) => {
        fill = colour.join(",");
        return (setFillColor as (...values: number[]) => jsPDF)(...colour);
      }) as typeof doc.setFillColor;
      doc.roundedRect = ((...rect: Parameters<typeof doc.roundedRect>) => {
        if (rect[0] === 110 && rect[1] === 163) boxFill = fill;
        return roundedRect(...rect);
      }) as typeof doc.roundedRect;
    });
    const doc = buildInterviewReport({ ...library, jsPDF: SpyingPdf }, record({ decision }));
    return { fill: boxFill, cover: readBack(doc).text(1) };
  }

  const POSITIVE = "35,128,73";
  const NEGATIVE = "172,52,52";

  it.each([
    ["توظيف بقوة", POSITIVE],
    [" توظيف ", POSITIVE],
    ["توظيف  بقوة", POSITIVE],
    ["لا", NEGATIVE],
    ["لا بشدة", NEGATIVE],
    ["قيد الانتظار", NEGATIVE],
    ["توظيف لاحقاً", NEGATIVE],
  ])("the Arabic %j is filled %s", (decision, colour) => {
    expect(decisionFill(decision).fill).toBe(colour);
  });

  it.each([
    // The text reader shows any run of spaces as one.
    ["strong   YES", POSITIVE, "strong YES"],
    [" yes ", POSITIVE, "yes"],
    ["Strong\tYes", POSITIVE, "Strong"],
    ["Hire", NEGATIVE, "Hire"],
    ["Pending", NEGATIVE, "Pending"],
    ["No", NEGATIVE, "No"],
    ["yes please", NEGATIVE, "yes please"],
    ["", NEGATIVE, "PENDING"],
  ])("%j is filled %s and shows %j", (decision, colour, shown) => {
    const { fill, cover } = decisionFill(decision);
    expect(fill).toBe(colour);
    expect(cover).toContain(shown);
  });
});

describe("lines drawn as pictures", () => {
  // A stand-in for the page's canvas that records how the line was drawn.
  function recordingCanvas(withContext: boolean) {
    const drawn: Record<string, unknown>[] = [];
    // Where on the canvas each line's baseline went, in what face, and the height of the area read back.
    const baselines: { font: string; textBaseline: string; y: number; height: number }[] = [];
    const canvas = {
      width: 0,
      height: 0,
      getContext: () =>
        withContext
          ? {
              direction: "",
              textAlign: "",
              textBaseline: "",
              font: "",
              clearRect: () => {},
              // Every letter as wide as 60 pixels, so a line's width is easy to tell.
              measureText: (text: string) => ({ width: text.length * 60 }),
              fillText(text: string, x: number, y: number, maxWidth: number) {
                drawn.push({ text, x, maxWidth, width: canvas.width, direction: this.direction, align: this.textAlign });
                baselines.push({ font: this.font, textBaseline: this.textBaseline, y, height: 0 });
              },
              // Ink in the first pixels only: full, half and a trace.
              getImageData: (_x: number, _y: number, width: number, height: number) => {
                baselines.at(-1)!.height = height;
                const data = new Uint8ClampedArray(width * height * 4);
                [255, 128, 1].forEach((alpha, pixel) => (data[pixel * 4 + 3] = alpha));
                return { data, width, height };
              },
            }
          : null,
    };
    return { drawn, baselines, makeCanvas: () => canvas as unknown as HTMLCanvasElement };
  }

  // The pictures on the pages, without the alpha masks that go with them.
  function pictures(pdf: ReadBack) {
    const rows = pdf.run("pdfimages", "-list").split("\n").slice(2).filter(Boolean);
    return rows
      .map((row) => row.trim().split(/\s+/))
      .filter((cells) => cells[2] === "image")
      .map(([page, , , width, height]) => ({ page, width, height }));
  }

  // The object number of every picture shown.
  function imageObjects(pdf: ReadBack) {
    const rows = pdf.run("pdfimages", "-list").split("\n").slice(2).filter(Boolean);
    return rows.map((row) => row.trim().split(/\s+/)).filter((cells) => cells[2] === "image").map((cells) => cells[10]);
  }

  const aiSummary = "Answered steadily.\nقدم المرشح أمثلة واضحة.\nAsked good questions.";

  // Where the document is told to place each picture: its page and its box in millimetres.
  function placingPdf() {
    const placed: { page: number; left: number; right: number; top: number; bottom: number }[] = [];
    const SpyingPdf = spyingPdf((doc) => {
      const addImage = doc.addImage.bind(doc);
      doc.addImage = ((...call: unknown[]) => {
        const [left, top, width, height] = call.slice(2, 6) as number[];
        placed.push({ page: doc.getCurrentPageInfo().pageNumber, left: left!, right: left! + width!, top: top!, bottom: top! + height! });
        return (addImage as (...values: unknown[]) => jsPDF)(...call);
      }) as typeof doc.addImage;
    });
    return { placed, SpyingPdf };
  }

  it("sets a Latin role in its own direction on the left of an Arabic name of as many words, in the page header", () => {
    const { placed, SpyingPdf } = placingPdf();
    const { makeCanvas } = recordingCanvas(true);
    const input = record({ candidateName: "سارة عبدالله الحربي", roleTitle: "QA Lead (Payments)" });
    const pages = readBack(buildInterviewReport({ ...library, jsPDF: SpyingPdf, makeCanvas }, input)).pageWords();
    for (const page of [2, 3]) {
      const subtitle = pages[page - 1]!.filter(({ word, bottom }) => bottom < 27 && ["QA", "Lead", "(Payments)", "·"].includes(word));
      expect(subtitle.map(({ word }) => word)).toEqual(["QA", "Lead", "(Payments)", "·"]);
      const [name, ...others] = placed.filter((picture) => picture.page === page && picture.top < 27);
      expect(others).toEqual([]);
      // Right to left: the name at the box's right edge, the separator, then the role.
      expect(name!.right).toBeCloseTo(192, 1);
      expect(subtitle.at(-1)!.right).toBeLessThanOrEqual(name!.left);
      expect(subtitle[2]!.right).toBeLessThan(subtitle[3]!.left);
    }
  });

  // The header band's subtitle on page 2, left to right: its words, and "picture" for each Arabic run.
  function subtitleOf(input: ReportExportInput) {
    const { placed, SpyingPdf } = placingPdf();
    const { makeCanvas } = recordingCanvas(true);
    const words = readBack(buildInterviewReport({ ...library, jsPDF: SpyingPdf, makeCanvas }, input))
      .pageWords()[1]!
      .filter(({ bottom, left }) => bottom < 27 && bottom > 15 && left > 70);
    const pictures = placed.filter((picture) => picture.page === 2 && picture.top < 27).map((box) => ({ ...box, word: "picture" }));
    return [...words, ...pictures].sort((a, b) => a.left - b.left);
  }

  it("keeps one space on each side of the separator between an Arabic name and a long Latin role", () => {
    const role = "Senior Backend Engineer — Payments Platform (Riyadh, Hybrid)";
    const line = subtitleOf(record({ candidateName: "عبدالرحمن", roleTitle: role }));
    // Most of the line's words are the role's Latin ones: it reads left to right, the name first.
    expect(line.map(({ word }) => word).join(" ")).toBe(`picture · ${role}`);
    // The line is narrowed to its box, its spaces with it: one space is what stands between two words of the role.
    const [name, dot, roleStart, after] = line;
    const space = after!.left - roleStart!.right;
    // A picture's edge and a text's start meet to within a fiftieth of a millimetre; a space is 0.7.
    expect(Math.abs(dot!.left - name!.right - space)).toBeLessThan(0.02);
    expect(roleStart!.left - dot!.right).toBeCloseTo(space, 2);
  });

  it.each([
    ["Lead Engineer (مهندس)", "Lead Engineer ( picture )"],
    // Two of its three words Arabic: the role reads right to left, "Lead" first, at its right.
    ["Lead (مهندس أول)", "picture Lead"],
    ["مهندس (Lead)", "picture Lead picture"],
  ])("draws the role %s run by run, in the direction its words give it", (roleTitle, drawn) => {
    const line = subtitleOf(record({ candidateName: "Dana Whitfield", roleTitle }));
    expect(line.map(({ word }) => word).join(" ")).toBe(`Dana Whitfield · ${drawn}`);
    // No run is drawn over its neighbour.
    line.slice(1).forEach((box, index) => expect(box.left).toBeGreaterThanOrEqual(line[index]!.right - 0.05));
  });

  it("writes the English label of an Arabic decision alignment first, and the value after it", () => {
    const { placed, SpyingPdf } = placingPdf();
    const { makeCanvas } = recordingCanvas(true);
    const consolidated = { averageScore: 4, decisionAlignment: "توافق كامل", commonThemes: [], redFlags: [], standoutStrengths: [] };
    const pdf = readBack(buildInterviewReport({ ...library, jsPDF: SpyingPdf, makeCanvas }, record({ consolidated })));
    const label = pdf.pageWords()[4]!.filter(({ word }) => ["Decision", "Alignment:"].includes(word));
    expect(label.map(({ word }) => word)).toEqual(["Decision", "Alignment:"]);
    expect(label[0]!.left).toBeCloseTo(18, 0);
    const [value, ...others] = placed.filter((picture) => picture.page === 5 && picture.top > 27);
    expect(others).toEqual([]);
    // On the label's line, starting just after its colon.
    expect(value!.left).toBeGreaterThanOrEqual(label[1]!.right);
    expect(value!.left - label[1]!.right).toBeLessThan(3);
    expect(value!.top).toBeLessThan(label[1]!.bottom);
    expect(value!.bottom).toBeGreaterThan(label[1]!.top);
  });

  it("draws an Arabic line right to left as a picture between the English lines", () => {
    const { drawn, makeCanvas } = recordingCanvas(true);
    const pdf = readBack(buildInterviewReport({ ...library, makeCanvas }, record({ aiSummary })));
    expect(drawn).toEqual([
      // As wide as the text (23 letters) and a margin, not the whole block.
      { text: "قدم المرشح أمثلة واضحة.", x: 23 * 60 + 2, maxWidth: 23 * 60, width: 23 * 60 + 4, direction: "rtl", align: "right" },
    ]);
    // The canvas's size: 16 pixels a millimetre, 1.8 ems of the summary's 8.5
    // points high, the line's one colour masked by its ink.
    expect(pdf.run("pdfimages", "-list").split("\n").slice(2, 4).map((row) => row.trim().split(/\s+/).slice(0, 8))).toEqual([
      ["2", "0", "image", "1384", "87", "index", "1", "1"],
      ["2", "1", "smask", "1384", "87", "gray", "1", "4"],
    ]);
    // The mask as a reader decodes it: the canvas's alpha to the nearest of 16 steps.
    const [, mask] = pdf.extractImages(2);
    expect([...mask!.subarray(0, 4)]).toEqual([255, 136, 0, 0]);
    expect(mask!.reduce((sum, value) => sum + value, 0)).toBe(255 + 136);
    expect(pdf.text(2)).toMatch(/Answered steadily\.\nAsked good questions\./);
  });

  it("sets an Arabic line in the size of the English lines around it, on the baseline their line height steps to", () => {
    // What the page is given, in millimetres from the top of the page.
    const englishBaselines = new Map<string, number>();
    const pictures: { top: number; height: number }[] = [];
    const SpyingPdf = spyingPdf((doc) => {
      const text = doc.text.bind(doc);
      doc.text = ((...call: Parameters<typeof doc.text>) => {
        englishBaselines.set([call[0]].flat().join(" "), call[2]);
        return text(...call);
      }) as typeof doc.text;
      const addImage = doc.addImage.bind(doc);
      doc.addImage = ((...call: unknown[]) => {
        pictures.push({ top: call[3] as number, height: call[5] as number });
        return (addImage as (...values: unknown[]) => jsPDF)(...call);
      }) as typeof doc.addImage;
    });
    const { baselines, makeCanvas } = recordingCanvas(true);
    buildInterviewReport({ ...library, jsPDF: SpyingPdf, makeCanvas }, record({ aiSummary }));
    // The summary is set at 8.5 points, 4.1 mm from one baseline to the next.
    const [{ font, textBaseline, y, height: pixels }] = baselines as [(typeof baselines)[number]];
    expect(Number(/([\d.]+)px/.exec(font)?.[1])).toBeCloseTo(8.5 * (25.4 / 72) * 16, 1);
    expect(textBaseline).toBe("alphabetic");
    const [{ top, height }] = pictures as [(typeof pictures)[number]];
    const arabicBaseline = top + (y / pixels) * height;
    expect(arabicBaseline - englishBaselines.get("Answered steadily.")!).toBeCloseTo(4.1, 2);
    expect(englishBaselines.get("Asked good questions.")! - arabicBaseline).toBeCloseTo(4.1, 2);
  });

  it("wraps a long Arabic line at spaces into pictures that each fit the width", () => {
    const { drawn, makeCanvas } = recordingCanvas(true);
    // Twenty words told apart by their last letter (a digit after them would be left-to-right text).
    const line = Array.from("ابتثجحخدذرزسشصضطظعغف", (letter) => `كلمة${letter}`).join(" ");
    const pdf = readBack(buildInterviewReport({ ...library, makeCanvas }, record({ aiSummary: line })));
    const pieces = drawn.map((call) => String(call.text));
    expect(pieces.length).toBeGreaterThan(1);
    expect(pieces.join(" ")).toBe(line);
    for (const piece of pieces) expect(piece.length * 60).toBeLessThanOrEqual(174 * 16 - 4);
    expect(pictures(pdf)).toHaveLength(pieces.length);
  });

  it("hands no Arabic letter to Helvetica, in any place of the document", () => {
    const arabic = "نعم";
    const input = record({
      candidateName: `سارة ${arabic}`,
      roleTitle: `مهندسة ${arabic}`,
      decision: arabic,
      scores: [{ category: `التواصل ${arabic}`, score: 4, notes: `جيد ${arabic}` }],
      aiSummary: arabic,
      strengths: [arabic],
      interviewerNotes: [{ role: arabic, name: arabic, score: 4, recommendation: arabic, notes: arabic }],
      consolidated: { averageScore: 4, decisionAlignment: arabic, commonThemes: [arabic], redFlags: [], standoutStrengths: [] },
      managerNotes: arabic,
    });
    const handedToHelvetica: string[] = [];
    const SpyingPdf = spyingPdf((doc) => {
      const text = doc.text.bind(doc);
      doc.text = ((...call: Parameters<typeof doc.text>) => {
        handedToHelvetica.push([call[0]].flat().join(" "));
        return text(...call);
      }) as typeof doc.text;
    });
    const { makeCanvas } = recordingCanvas(true);
    const pdf = readBack(buildInterviewReport({ jsPDF: SpyingPdf, autoTable, makeCanvas }, input));
    expect(handedToHelvetica.filter((line) => /[\u0600-\u06FF]/.test(line))).toEqual([]);
    // Shown in every place, however few lines were drawn: the name heads every page.
    expect(pictures(pdf).length).toBeGreaterThanOrEqual(pdf.pages + 10);
    expect(pdf.text(2)).toContain("Score Breakdown");
  });

  it("draws a line once for every place and every export that shows it", () => {
    const { drawn, makeCanvas } = recordingCanvas(true);
    const twice = record({ aiSummary: `${aiSummary}\nقدم المرشح أمثلة واضحة.` });
    const first = readBack(buildInterviewReport({ ...library, makeCanvas }, twice));
    const again = readBack(buildInterviewReport({ ...library, makeCanvas }, twice));
    expect(drawn).toHaveLength(1);
    // Shown in both places, stored once in each document.
    for (const pdf of [first, again]) {
      expect(pictures(pdf)).toHaveLength(2);
      expect(new Set(imageObjects(pdf)).size).toBe(1);
    }
  });

  // The words and pictures of page 2 below the header, by baseline, each line left to right.
  function pageTwoLines(input: ReportExportInput) {
    const { placed, SpyingPdf } = placingPdf();
    const { makeCanvas } = recordingCanvas(true);
    const words = readBack(buildInterviewReport({ ...library, jsPDF: SpyingPdf, makeCanvas }, input)).pageWords()[1]!;
    const pictures = placed.filter((box) => box.page === 2 && box.top > 27).map((box) => ({ ...box, word: "picture" }));
    const lines: PlacedWord[][] = [];
    for (const box of [...words.filter(({ top }) => top > 27), ...pictures].sort((a, b) => a.bottom - b.bottom)) {
      // A picture reaches lower than the letters beside it, and not as low as the next line.
      const line = lines.find((found) => Math.abs(found[0]!.bottom - box.bottom) < 1.6);
      if (line) line.push(box);
      else lines.push([box]);
    }
    return lines.map((line) => line.sort((a, b) => a.left - b.left));
  }
  const wordsOf = (line: PlacedWord[]) => line.map(({ word }) => word).join(" ");

  it.each([
    ["an English line keeps its Arabic words in place", "Strong on retries; ضعيف في Terraform.", "Strong on retries; picture Terraform.", "left"],
    ["a Latin term that leads an Arabic line stands at its right", "Kafka هو الخيار الأفضل.", "picture Kafka", "right"],
  ])("%s", (_, aiSummary, wanted, side) => {
    const line = pageTwoLines(record({ aiSummary, strengths: [] })).find((found) => wordsOf(found) === wanted);
    expect(line, wanted).toBeDefined();
    // Side by side, none over its neighbour, from the block's left or to its right.
    line!.slice(1).forEach((box, index) => expect(box.left).toBeGreaterThanOrEqual(line![index]!.right - 0.05));
    if (side === "left") expect(line![0]!.left).toBeCloseTo(18, 0);
    else expect(line!.at(-1)!.right).toBeCloseTo(192, 0);
  });

  it("wraps a long mixed line into lines that each read in its order, clear of the width", () => {
    const english = "Explained how retries with backoff keep the payment service steady under load";
    const aiSummary = `${english}, ${english}, ضعيف في Terraform modules and state files, ${english}.`;
    const lines = pageTwoLines(record({ scores: [], aiSummary, strengths: [] })).filter((line) => line[0]!.top < 100 && line.length > 2);
    expect(lines.length).toBeGreaterThan(2);
    // Read line after line, left to right: the text as written, its Arabic words a picture.
    expect(lines.map(wordsOf).join(" ")).toBe(aiSummary.replace("ضعيف في", "picture"));
    for (const line of lines) {
      expect(line[0]!.left).toBeCloseTo(18, 0);
      expect(line.at(-1)!.right).toBeLessThanOrEqual(192.5);
    }
  });

  it("draws a table cell of mixed text by runs, wrapped inside its cell, which grows to hold it", () => {
    const notes = "Knows the queue well; ضعيف في Terraform, and asked about state locking before the migration plan.";
    const lines = pageTwoLines(record({ scores: [{ category: "Infrastructure", score: 3, notes }], aiSummary: "" }));
    // The third column's lines, under its head and above the score bars.
    const cell = lines
      .map((line) => line.filter(({ left, word }) => left > 90 && !/\/5$/.test(word)))
      .filter((line) => line.length > 0 && !wordsOf(line).includes("Notes") && line[0]!.top < 70);
    expect(cell.length).toBeGreaterThan(1);
    expect(cell.map(wordsOf).join(" ")).toBe(
      notes.replace("ضعيف في", "picture"),
    );
    // The third column runs from 91 to 192 mm, 3 mm inside on each side.
    for (const box of cell.flat()) {
      expect(box.left).toBeGreaterThanOrEqual(91 + 3 - 0.1);
      expect(box.right).toBeLessThanOrEqual(192 - 3 + 0.5);
    }
    // The score bars come under the table, so under every line of the cell.
    const bar = lines.flat().find(({ word }) => word === "3.0/5")!;
    expect(bar.top).toBeGreaterThan(Math.max(...cell.flat().map(({ bottom }) => bottom)));
  });

  it("puts an Arabic item's bullet on its right, where the line starts", () => {
    const bullets: number[] = [];
    const SpyingPdf = spyingPdf((doc) => {
      const circle = doc.circle.bind(doc);
      doc.circle = ((...shape: Parameters<typeof doc.circle>) => {
        bullets.push(shape[0]);
        return circle(...shape);
      }) as typeof doc.circle;
    });
    const { makeCanvas } = recordingCanvas(true);
    buildInterviewReport({ ...library, jsPDF: SpyingPdf, makeCanvas }, record({ strengths: ["Calm under pressure", "هادئ تحت الضغط"] }));
    expect(bullets.slice(0, 2)).toEqual([20, 190]);
  });

  it("leaves the line out where the canvas has no 2D context", () => {
    const { makeCanvas } = recordingCanvas(false);
    const pdf = readBack(buildInterviewReport({ ...library, makeCanvas }, record({ aiSummary })));
    expect(pictures(pdf)).toEqual([]);
    expect(pdf.text(2)).toMatch(/Answered steadily\.\nAsked good questions\./);
  });

  // A line with signs Helvetica lacks around an Arabic word.
  const SIGNS = "Latency ≤ 200 ms → مقبول ✓";

  it.each(["Şükrü Yılmaz", "Łukasz Nowak", "Antonín Dvořák", "Дмитрий Соколов", "Νίκος Παππάς", "王伟", "נועה כהן", "Nguyễn Văn An"])(
    "draws %s in every place, the words Helvetica prints as text and the others as pictures",
    (name) => {
      const handedToHelvetica: string[] = [];
      const SpyingPdf = spyingPdf((doc) => {
        const text = doc.text.bind(doc);
        doc.text = ((...call: Parameters<typeof doc.text>) => {
          handedToHelvetica.push([call[0]].flat().join(" "));
          return text(...call);
        }) as typeof doc.text;
      });
      const { drawn, makeCanvas } = recordingCanvas(true);
      const input = record({
        candidateName: name,
        scores: [{ category: name, score: 4, notes: SIGNS }],
        aiSummary: SIGNS,
        interviewerNotes: [{ role: "Lead", name, score: 4, recommendation: "Hire", notes: `${name}: ${SIGNS}` }],
        managerNotes: SIGNS,
      });
      const pdf = readBack(buildInterviewReport({ jsPDF: SpyingPdf, autoTable, makeCanvas }, input));
      const unprintable = handedToHelvetica.flatMap((line) => Array.from(line).filter((character) => !helveticaCanEncode(character) && character !== " "));
      expect(unprintable).toEqual([]);
      const read = Array.from({ length: pdf.pages }, (_, index) => pdf.text(index + 1)).join("\n");
      const painted = drawn.map(({ text, direction }) => ({ words: String(text).split(" "), direction }));
      for (const word of `${name} ${SIGNS}`.split(" ")) {
        const inPictures = painted.filter(({ words }) => words.includes(word));
        if (Array.from(word).every(helveticaCanEncode)) expect(read, word).toContain(word);
        else expect(inPictures.length, word).toBeGreaterThan(0);
      }
      // A Hebrew name is drawn right to left; any other left to right. (A sign goes the way of its line.)
      const direction = /[\u0590-\u05FF]/.test(name) ? "rtl" : "ltr";
      const nameWord = name.split(" ").find((word) => !Array.from(word).every(helveticaCanEncode))!;
      const namePictures = painted.filter(({ words }) => words.includes(nameWord));
      expect(new Set(namePictures.map((picture) => picture.direction))).toEqual(new Set([direction]));
    },
  );

  it("sets every page's subtitle in the one direction its name and role give", () => {
    const { placed, SpyingPdf } = placingPdf();
    const { makeCanvas } = recordingCanvas(true);
    // Beside the role the name reads left to right (two Arabic words of nine);
    // beside "Collaborative view" or "Confidential" alone, where it opens the
    // line, it would read right to left.
    const input = record({
      candidateName: "سلطان العتيبي",
      roleTitle: "Senior Backend Engineer for the Payments Platform",
      interviewerNotes: noteEntries(10),
    });
    const pages = readBack(buildInterviewReport({ ...library, jsPDF: SpyingPdf, makeCanvas }, input)).pageWords();
    expect(pages.length).toBeGreaterThan(6);
    pages.slice(1).forEach((words, index) => {
      const page = index + 2;
      const dot = words.find(({ word, bottom }) => word === "·" && bottom < 27);
      const [name, ...others] = placed.filter((picture) => picture.page === page && picture.top < 27);
      expect(others, `page ${page}`).toEqual([]);
      // The name first, at the left of the separator.
      expect(name!.right, `page ${page}`).toBeLessThanOrEqual(dot!.left);
    });
  });
});

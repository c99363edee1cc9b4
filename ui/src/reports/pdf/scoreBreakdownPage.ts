// Page 2: the score table, bars for the first scores, the AI summary and the
// strengths, weaknesses and resume-versus-reality lists.
import { type Drawing, setFace, setFillColour, setTextColour } from "./drawing";
import type { ReportExportInput, ReportScoreRow } from "../reportExportInput";
import { CONTENT_BOTTOM, CONTENT_TOP, continued, dressPage, makeRoom, startPage } from "./pageFlow";
import { bulletList, sectionTitle } from "./pageParts";
import { holdsPicture } from "./lineRuns";
import { singleLine } from "./singleLine";
import {
  BRAND,
  CAUTION,
  CONTENT_WIDTH,
  INK,
  MARGIN,
  MM_PER_POINT,
  NEGATIVE,
  PAGE_HEIGHT,
  POSITIVE,
  type Rgb,
  WHITE,
  oneDecimal,
} from "./reportStyle";
import { blockLines, textBlock } from "./textBlock";

const MOST_BARS = 7;
const BAR_X = 66;
const BAR_LENGTH = 92;
const TRACK: Rgb = [226, 230, 237];
const ALTERNATE_ROW: Rgb = [246, 248, 252];
const CELL_SIZE = 8.5;
const CELL_INSET = 3;
const CELL_FACE = { size: CELL_SIZE, colour: INK };

/** The bar's length in millimetres: the share of 5, held to the track. */
export function barLength(score: number): number {
  const length = (score / 5) * BAR_LENGTH;
  return Number.isFinite(length) ? Math.min(BAR_LENGTH, Math.max(0, length)) : 0;
}

function drawTable(drawing: Drawing, scores: readonly ReportScoreRow[], top: number): number {
  const freeText = new Map<object, string>();
  drawing.autoTable(drawing.doc, {
    startY: top,
    theme: "grid",
    margin: { left: MARGIN, right: MARGIN, top: CONTENT_TOP, bottom: PAGE_HEIGHT - CONTENT_BOTTOM },
    head: [["Category", "Score (1–5)", "Notes"]],
    // Composed, so that an accent typed apart from its letter is Helvetica's own letter.
    body: scores.map((row) => [row.category, oneDecimal(row.score), row.notes || "—"].map((cell) => cell.normalize("NFC"))),
    styles: { font: "helvetica", fontSize: CELL_SIZE, textColor: [...INK], cellPadding: CELL_INSET },
    headStyles: { fillColor: [...BRAND], textColor: [...WHITE], fontStyle: "bold" },
    alternateRowStyles: { fillColor: [...ALTERNATE_ROW] },
    columnStyles: { 0: { cellWidth: 48 }, 1: { cellWidth: 25, halign: "center" }, 2: { cellWidth: "auto" } },
    // The plugin adds the pages a long table runs onto; they are headed like any other.
    willDrawPage: (data) => {
      if (data.pageNumber > 1 && drawing.continuation) dressPage(drawing, drawing.continuation);
    },
    // A cell of free text holding anything drawn as a picture (right-to-left
    // letters, characters Helvetica cannot print) is drawn here, line by line
    // in its own direction, on the lines the plugin makes room for: the plugin
    // is given as many blank lines as the text wraps into.
    didParseCell: (data) => {
      const text = data.cell.text.join("\n");
      if (data.section !== "body" || !holdsPicture(text)) return;
      freeText.set(data.cell, text);
      data.cell.styles.overflow = (_lines, space) => blockLines(drawing, text, space, CELL_FACE).map(() => "");
    },
    didDrawCell: (data) => {
      const text = freeText.get(data.cell);
      if (text === undefined) return;
      const { cell } = data;
      // The plugin sets a top-aligned cell's first baseline 0.85 em under its
      // top padding, and a line 1.15 em under the one before.
      const em = CELL_SIZE * MM_PER_POINT;
      const width = cell.width - 2 * CELL_INSET;
      textBlock(drawing, text, cell.x + CELL_INSET, cell.y + CELL_INSET + 0.85 * em, width, { ...CELL_FACE, lineHeight: 1.15 * em });
    },
  });
  // The plugin leaves the table it drew on the document, with the y below it.
  const drawn = (drawing.doc as unknown as { lastAutoTable?: { finalY?: number } }).lastAutoTable;
  return drawn?.finalY ?? top;
}

function drawBars(drawing: Drawing, scores: readonly ReportScoreRow[], top: number): number {
  const { doc } = drawing;
  let y = top;
  for (const row of scores.slice(0, MOST_BARS)) {
    y = makeRoom(drawing, y, 0);
    singleLine(drawing, row.category, MARGIN, y, { size: 8, colour: INK, width: BAR_X - MARGIN - 2 });
    setFillColour(doc, TRACK);
    doc.roundedRect(BAR_X, y - 3, BAR_LENGTH, 4, 2, 2, "F");
    const length = barLength(row.score);
    if (length > 0) {
      setFillColour(doc, BRAND);
      doc.roundedRect(BAR_X, y - 3, length, 4, Math.min(2, length / 2), 2, "F");
    }
    setFace(doc, 8, true);
    setTextColour(doc, INK);
    doc.text(`${oneDecimal(row.score)}/5`, 165, y);
    y += 8;
  }
  return y;
}

export function drawScoreBreakdown(drawing: Drawing, input: ReportExportInput, subtitle: readonly string[]): void {
  const title = "Score Breakdown";
  const top = startPage(drawing, { title, subtitle }, continued(input.candidateName, title));
  const tableEnd = input.scores.length > 0 ? drawTable(drawing, input.scores, top) : top;
  let y = drawBars(drawing, input.scores, tableEnd + 10);
  if (input.aiSummary) {
    y = sectionTitle(drawing, "AI Summary", y + 3);
    y = textBlock(drawing, input.aiSummary, MARGIN, y, CONTENT_WIDTH, { size: 8.5, lineHeight: 4.1 }) + 3;
  }
  y = sectionTitle(drawing, "Strengths", y);
  y = bulletList(drawing, input.strengths, y, POSITIVE);
  y = sectionTitle(drawing, "Weaknesses", y);
  y = bulletList(drawing, input.weaknesses, y, NEGATIVE);
  y = sectionTitle(drawing, "Resume vs Reality", y);
  bulletList(drawing, input.resumeVsReality, y, CAUTION);
}

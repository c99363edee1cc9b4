// Page 2: the score table, bars for the first scores, the AI summary and the
// strengths, weaknesses and resume-versus-reality lists.
import { drawArabicLine, hasArabicLetter } from "./arabicLine";
import { type Drawing, setFace, setFillColour, setTextColour } from "./drawing";
import type { ReportExportInput, ReportScoreRow } from "../reportExportInput";
import { CONTENT_BOTTOM, CONTENT_TOP, continued, dressPage, makeRoom, startPage } from "./pageFlow";
import { bulletList, sectionTitle } from "./pageParts";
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
import { textBlock } from "./textBlock";

const MOST_BARS = 7;
const BAR_X = 66;
const BAR_LENGTH = 92;
const TRACK: Rgb = [226, 230, 237];
const ALTERNATE_ROW: Rgb = [246, 248, 252];
const CELL_SIZE = 8.5;
const CELL_INSET = 3;

/** The bar's length in millimetres: the share of 5, held to the track. */
export function barLength(score: number): number {
  const length = (score / 5) * BAR_LENGTH;
  return Number.isFinite(length) ? Math.min(BAR_LENGTH, Math.max(0, length)) : 0;
}

function drawTable(drawing: Drawing, scores: readonly ReportScoreRow[], top: number): number {
  const arabicCells = new Map<object, string>();
  drawing.autoTable(drawing.doc, {
    startY: top,
    theme: "grid",
    margin: { left: MARGIN, right: MARGIN, top: CONTENT_TOP, bottom: PAGE_HEIGHT - CONTENT_BOTTOM },
    head: [["Category", "Score (1–5)", "Notes"]],
    body: scores.map((row) => [row.category, oneDecimal(row.score), row.notes || "—"]),
    styles: { font: "helvetica", fontSize: CELL_SIZE, textColor: [...INK], cellPadding: CELL_INSET },
    headStyles: { fillColor: [...BRAND], textColor: [...WHITE], fontStyle: "bold" },
    alternateRowStyles: { fillColor: [...ALTERNATE_ROW] },
    columnStyles: { 0: { cellWidth: 48 }, 1: { cellWidth: 25, halign: "center" }, 2: { cellWidth: "auto" } },
    // The plugin adds the pages a long table runs onto; they are headed like any other.
    willDrawPage: (data) => {
      if (data.pageNumber > 1 && drawing.continuation) dressPage(drawing, drawing.continuation);
    },
    // A cell with Arabic letters is drawn as a picture over the cell instead of its text.
    willDrawCell: (data) => {
      if (data.section === "body" && hasArabicLetter(data.cell.text.join(" "))) {
        arabicCells.set(data.cell, data.cell.text.join(" "));
        data.cell.text = [];
      }
    },
    didDrawCell: (data) => {
      const text = arabicCells.get(data.cell);
      if (text === undefined) return;
      const { cell } = data;
      // The plugin puts a one-line cell's baseline 0.85 em under its top
      // padding, with 1.15 em inside the padding: 0.275 em under the cell's
      // middle. The picture's baseline goes there, and in a taller cell too.
      const y = cell.y + cell.height / 2 + 0.275 * CELL_SIZE * MM_PER_POINT;
      drawArabicLine(drawing, text, cell.x + CELL_INSET, y, cell.width - 2 * CELL_INSET, CELL_SIZE, INK);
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

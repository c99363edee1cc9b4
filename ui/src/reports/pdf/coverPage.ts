// Page 1: who was interviewed for what, when, the overall score and the decision.
import { ARABIC } from "../../i18n/texts.ar";
import { type Drawing, setFace, setFillColour, setTextColour } from "./drawing";
import { drawWatermark } from "./pageFlow";
import { singleLine } from "./singleLine";
import type { ReportExportInput } from "../reportExportInput";
import { coverDate } from "./reportFileName";
import { BRAND, CONTENT_WIDTH, MARGIN, MUTED, NEGATIVE, PAGE_WIDTH, POSITIVE, type Rgb, WHITE, oneDecimal } from "./reportStyle";
import { textBlock } from "./textBlock";

const SCORE_BOX_FILL: Rgb = [245, 247, 251];
const YES = /^(strong\s+)?yes$/i;
// What the page shows for a yes and a strong yes in Arabic.
const ARABIC_YES = new Set([ARABIC.hire, ARABIC.strongHire, ARABIC.decisionHire, ARABIC.decisionStrongHire]);

/**
 * A yes or strong yes decision is positive, in English or in the page's
 * Arabic; any other, the empty one included, is not.
 */
export function isPositiveDecision(decision: string): boolean {
  const words = decision.trim().replace(/\s+/g, " ");
  return YES.test(words) || ARABIC_YES.has(words);
}

function drawBand(drawing: Drawing): void {
  const { doc } = drawing;
  setFillColour(doc, BRAND);
  doc.rect(0, 0, PAGE_WIDTH, 64, "F");
  setTextColour(doc, WHITE);
  setFace(doc, 28, true);
  doc.text("QUOREL", MARGIN, 26);
  setFace(doc, 12, true);
  doc.text("INTERVIEW ASSESSMENT REPORT", MARGIN, 39);
  setFace(doc, 9);
  doc.text("Structured hiring intelligence", MARGIN, 49);
}

function drawIdentity(drawing: Drawing, input: ReportExportInput): void {
  let y = textBlock(drawing, input.candidateName, MARGIN, 91, CONTENT_WIDTH, { size: 23, bold: true });
  y = textBlock(drawing, input.roleTitle, MARGIN, y + 3, CONTENT_WIDTH, { size: 14, colour: MUTED });
  const dateStyle = { size: 10, colour: MUTED };
  y = textBlock(drawing, `Interview date: ${coverDate(input.interviewDate)}`, MARGIN, y + 8, 110, dateStyle);
  const minutes = input.durationMinutes;
  if (typeof minutes === "number" && Number.isFinite(minutes) && minutes !== 0) {
    textBlock(drawing, `Duration: ${minutes.toFixed(0)} minutes`, MARGIN, y + 1, 110, dateStyle);
  }
}

function drawScoreBox(drawing: Drawing, score: number | null): void {
  const { doc } = drawing;
  setFillColour(doc, SCORE_BOX_FILL);
  doc.roundedRect(MARGIN, 155, 78, 48, 3, 3, "F");
  setFace(doc, 9);
  setTextColour(doc, MUTED);
  doc.text("OVERALL SCORE", 26, 168);
  setFace(doc, 30, true);
  setTextColour(doc, BRAND);
  doc.text(`${oneDecimal(score)} / 5`, 26, 190);
}

function drawDecisionBox(drawing: Drawing, decision: string): void {
  const { doc } = drawing;
  setFillColour(doc, isPositiveDecision(decision) ? POSITIVE : NEGATIVE);
  doc.roundedRect(110, 163, 82, 31, 4, 4, "F");
  setTextColour(doc, WHITE);
  setFace(doc, 10, true);
  doc.text("HIRING DECISION", 151, 174, { align: "center" });
  const shown = decision.trim() === "" ? "PENDING" : decision;
  singleLine(drawing, shown, 151, 187, { size: 17, colour: WHITE, bold: true, align: "center", width: 78 });
}

/** Draws on the document's first page, which holds all of it. */
export function drawCover(drawing: Drawing, input: ReportExportInput): void {
  drawing.continuation = null;
  drawBand(drawing);
  drawScoreBox(drawing, input.overallScore);
  drawDecisionBox(drawing, input.decision);
  // The mark crosses the score card, clear of its text: drawn over the card,
  // it reads whole; the candidate's lines, which a long name or role may run
  // into it, stay above it.
  drawWatermark(drawing.doc);
  drawIdentity(drawing, input);
}

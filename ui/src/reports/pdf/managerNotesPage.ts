// The last page: the hiring manager's private notes in their box, and the
// signature block under it. Notes longer than the box continue on pages of
// their own after it, so neither the box's edge nor the signature block is
// ever written over.
import { type Drawing, setDrawColour, setFace, setFillColour, setTextColour } from "./drawing";
import type { ReportExportInput } from "../reportExportInput";
import { continued, drawWatermark, startPage } from "./pageFlow";
import { sectionTitle } from "./pageParts";
import { CONTENT_RIGHT, CONTENT_WIDTH, INK, MARGIN, type Rgb } from "./reportStyle";
import { textBlock } from "./textBlock";

const TITLE = "Manager Notes";
const NOTES_FILL: Rgb = [249, 250, 252];
const NOTES_OUTLINE: Rgb = [215, 220, 228];
const NOTES_BOX_HEIGHT = 145;
// From the box's bottom edge up to the last baseline it holds: room for the
// descenders of a line of text and the foot of an Arabic line's picture.
const NOTES_BOX_FOOT = 3;

function drawSignatureBlock(drawing: Drawing): void {
  const { doc } = drawing;
  setFace(doc, 9);
  setTextColour(doc, INK);
  setDrawColour(doc, INK);
  doc.text("Hiring Manager Signature", MARGIN, 229);
  doc.line(MARGIN, 247, 105, 247);
  doc.text("Name / Signature", MARGIN, 253);
  doc.line(123, 247, CONTENT_RIGHT, 247);
  doc.text("Date", 123, 253);
}

export function drawManagerNotes(drawing: Drawing, input: ReportExportInput): void {
  const { doc } = drawing;
  const page = { title: TITLE, subtitle: [input.candidateName, "Confidential"] };
  let y = startPage(drawing, page, continued(input.candidateName, TITLE));
  y = sectionTitle(drawing, "Private Notes", y);
  const boxTop = y - 3;
  setFillColour(doc, NOTES_FILL);
  setDrawColour(doc, NOTES_OUTLINE);
  doc.roundedRect(MARGIN, boxTop, CONTENT_WIDTH, NOTES_BOX_HEIGHT, 2, 2, "FD");
  // The box covers the page's middle; the mark goes again over it, under the notes.
  drawWatermark(doc);
  // Drawn before the notes, which may move on to pages of their own.
  drawSignatureBlock(drawing);
  drawing.contentBottom = boxTop + NOTES_BOX_HEIGHT - NOTES_BOX_FOOT;
  const notes = input.managerNotes?.trim() || "No private manager notes were recorded.";
  textBlock(drawing, notes, 24, y + 6, 162, { size: 10, lineHeight: 5 });
}

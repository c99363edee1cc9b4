// The last page: the hiring manager's private notes and the signature block.
import { type Drawing, setDrawColour, setFace, setFillColour, setTextColour } from "./drawing";
import type { ReportExportInput } from "../reportExportInput";
import { drawWatermark, startPage } from "./pageFlow";
import { sectionTitle } from "./pageParts";
import { CONTENT_RIGHT, CONTENT_WIDTH, INK, MARGIN, type Rgb } from "./reportStyle";
import { textBlock } from "./textBlock";

const NOTES_FILL: Rgb = [249, 250, 252];
const NOTES_OUTLINE: Rgb = [215, 220, 228];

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
  // The notes box and the signature block have fixed places on this one page.
  let y = startPage(drawing, { title: "Manager Notes", subtitle: `${input.candidateName} · Confidential` }, null);
  y = sectionTitle(drawing, "Private Notes", y);
  setFillColour(doc, NOTES_FILL);
  setDrawColour(doc, NOTES_OUTLINE);
  doc.roundedRect(MARGIN, y - 3, CONTENT_WIDTH, 145, 2, 2, "FD");
  // The box covers the page's middle; the mark goes again over it, under the notes.
  drawWatermark(doc);
  const notes = input.managerNotes?.trim() || "No private manager notes were recorded.";
  textBlock(drawing, notes, 24, y + 6, 162, { size: 10, lineHeight: 5 });
  drawSignatureBlock(drawing);
}

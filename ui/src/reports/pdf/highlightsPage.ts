// Page 3: the questions asked, the candidate's best answers and the concerns.
import { type Drawing, setFillColour } from "./drawing";
import type { ReportExportInput } from "../reportExportInput";
import { continued, startPage } from "./pageFlow";
import { bulletList, sectionTitle } from "./pageParts";
import { BRAND, CONTENT_WIDTH, MARGIN, NEGATIVE, POSITIVE, type Rgb } from "./reportStyle";

const BEST_STRIP: Rgb = [239, 249, 242];
const CONCERN_STRIP: Rgb = [253, 241, 241];

function drawStrip(drawing: Drawing, colour: Rgb, y: number): void {
  setFillColour(drawing.doc, colour);
  drawing.doc.roundedRect(MARGIN, y - 4, CONTENT_WIDTH, 3, 1, 1, "F");
}

export function drawHighlights(drawing: Drawing, input: ReportExportInput, subtitle: readonly string[]): void {
  const title = "Transcript Highlights";
  let y = startPage(drawing, { title, subtitle }, continued(input.candidateName, title));
  y = sectionTitle(drawing, "Key Questions Asked", y);
  y = bulletList(drawing, input.keyQuestions, y, BRAND, "No questions recorded.");
  y = sectionTitle(drawing, "Candidate's Best Answers", y + 2);
  drawStrip(drawing, BEST_STRIP, y);
  y = bulletList(drawing, input.bestAnswers, y, POSITIVE, "No high-scoring answer was identified.");
  y = sectionTitle(drawing, "Areas of Concern", y + 2);
  drawStrip(drawing, CONCERN_STRIP, y);
  bulletList(drawing, input.concerns, y, NEGATIVE, "No concern was flagged.");
}

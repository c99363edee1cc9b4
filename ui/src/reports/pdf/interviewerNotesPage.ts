// Page 4 and on: each interviewer's score, recommendation and notes; a long
// set continues on further pages.
import { type Drawing, setDrawColour } from "./drawing";
import type { InterviewerNoteEntry, ReportExportInput } from "../reportExportInput";
import { continued, startPage } from "./pageFlow";
import { sectionTitle } from "./pageParts";
import { CONTENT_RIGHT, CONTENT_WIDTH, MARGIN, MUTED, RULE, oneDecimal } from "./reportStyle";
import { textBlock } from "./textBlock";

const TITLE = "Interviewer Notes";
const LAST_START = 245;

function drawEntry(drawing: Drawing, entry: InterviewerNoteEntry, top: number): number {
  let y = sectionTitle(drawing, `${entry.role} — ${entry.name}`, top);
  const recommendation = entry.recommendation || "Pending";
  const line = `Score: ${oneDecimal(entry.score)}/5 | Recommendation: ${recommendation}`;
  y = textBlock(drawing, line, 21, y, 168, { size: 9, colour: MUTED });
  y = textBlock(drawing, entry.notes || "No notes recorded.", 21, y + 4, 168, { size: 10, lineHeight: 5 });
  return y + 8;
}

export function drawInterviewerNotes(drawing: Drawing, input: ReportExportInput): void {
  const { doc } = drawing;
  const next = continued(input.candidateName, TITLE);
  let y = startPage(drawing, { title: TITLE, subtitle: [input.candidateName, "Collaborative view"] }, next);
  const entries = input.interviewerNotes ?? [];
  if (entries.length === 0) {
    textBlock(drawing, "No interviewer notes were recorded.", MARGIN, y, CONTENT_WIDTH);
    return;
  }
  entries.forEach((entry, index) => {
    if (y > LAST_START) y = startPage(drawing, next, next);
    y = drawEntry(drawing, entry, y);
    if (index < entries.length - 1) {
      setDrawColour(doc, RULE);
      doc.line(MARGIN, y - 3, CONTENT_RIGHT, y - 3);
    }
  });
}

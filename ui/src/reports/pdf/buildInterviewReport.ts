// Lays out the whole report for one record and returns the document unsaved,
// so that a test can read its bytes and the export can save it.
import type { jsPDF } from "jspdf";
import type { autoTable } from "jspdf-autotable";
import type { ReportExportInput } from "../reportExportInput";
import { drawConsolidated } from "./consolidatedPage";
import { drawCover } from "./coverPage";
import type { Drawing } from "./drawing";
import { headerDirection } from "./headerSubtitle";
import { drawHighlights } from "./highlightsPage";
import { drawInterviewerNotes } from "./interviewerNotesPage";
import { acceptLineImages } from "./lineImage";
import { drawManagerNotes } from "./managerNotesPage";
import { finishPages } from "./pageFinish";
import { CONTENT_BOTTOM } from "./pageFlow";
import { drawScoreBreakdown } from "./scoreBreakdownPage";

export interface PdfLibrary {
  jsPDF: typeof jsPDF;
  autoTable: typeof autoTable;
  /** Where pictures of text are drawn; null leaves them out. */
  makeCanvas: (() => HTMLCanvasElement) | null;
}

export function buildInterviewReport(library: PdfLibrary, input: ReportExportInput): jsPDF {
  acceptLineImages(library.jsPDF);
  const doc = new library.jsPDF({ unit: "mm", format: "a4", orientation: "portrait" });
  const subtitle = [input.candidateName, input.roleTitle];
  const drawing: Drawing = {
    doc,
    autoTable: library.autoTable,
    makeCanvas: library.makeCanvas,
    headerDirection: headerDirection(subtitle),
    continuation: null,
    contentBottom: CONTENT_BOTTOM,
  };
  drawCover(drawing, input);
  drawScoreBreakdown(drawing, input, subtitle);
  drawHighlights(drawing, input, subtitle);
  drawInterviewerNotes(drawing, input);
  drawConsolidated(drawing, input);
  drawManagerNotes(drawing, input);
  finishPages(drawing);
  return doc;
}

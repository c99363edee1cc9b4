// Writes the interview report PDF and hands it to the page's download. The
// PDF library and its table plugin load together on the first export.
import type { ReportExportInput } from "../reportExportInput";
import { loadArabicFace } from "./arabicLine";
import { buildInterviewReport } from "./buildInterviewReport";
import { reportFileName } from "./reportFileName";

function makeCanvas(): HTMLCanvasElement {
  return document.createElement("canvas");
}

export async function exportInterviewReport(input: ReportExportInput): Promise<void> {
  const [{ jsPDF }, { autoTable }] = await Promise.all([
    import("jspdf"),
    import("jspdf-autotable"),
    loadArabicFace(),
  ]);
  const doc = buildInterviewReport({ jsPDF, autoTable, makeCanvas }, input);
  doc.save(reportFileName(input.candidateName, input.interviewDate));
}

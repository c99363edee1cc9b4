// Writes the interview report PDF and saves it as a download, returning once
// the file is on disk. The PDF library and its table plugin load together on
// the first export, with the page faces pictures of text are drawn in.
import { saveDownload } from "../../shell/saveDownload";
import type { ReportExportInput } from "../reportExportInput";
import { buildInterviewReport } from "./buildInterviewReport";
import { reportFileName } from "./reportFileName";
import { loadPictureFaces } from "./runPicture";

function makeCanvas(): HTMLCanvasElement {
  return document.createElement("canvas");
}

export async function exportInterviewReport(input: ReportExportInput): Promise<void> {
  const [{ jsPDF }, { autoTable }] = await Promise.all([
    import("jspdf"),
    import("jspdf-autotable"),
    loadPictureFaces(),
  ]);
  const doc = buildInterviewReport({ jsPDF, autoTable, makeCanvas }, input);
  await saveDownload(reportFileName(input.candidateName, input.interviewDate), doc.output("blob"));
}

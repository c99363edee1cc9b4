// Writes the interview report PDF and hands it to the page's download.
import type { ReportExportInput } from "../reportExportInput";

export async function exportInterviewReport(input: ReportExportInput): Promise<void> {
  void input;
  throw new Error("The report PDF writer is not available yet.");
}

// The PDF writer and its library load on the first export only, so the
// page's start-up code holds none of them.
import type { ReportExportInput } from "./reportExportInput";

export async function exportReport(input: ReportExportInput): Promise<void> {
  const { exportInterviewReport } = await import("./pdf/exportInterviewReport");
  await exportInterviewReport(input);
}

// The PDF writer and its library load on the first export only, so the
// page's start-up code holds none of them. The promise settles once the file
// is on disk, or with the reason it is not.
import type { ReportExportInput } from "./reportExportInput";

export async function exportReport(input: ReportExportInput): Promise<void> {
  const { exportInterviewReport } = await import("./pdf/exportInterviewReport");
  await exportInterviewReport(input);
}

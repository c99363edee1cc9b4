import type { ReportExportInput } from "../reportExportInput";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { installFakeBridge } from "../../test/fakeBridge";
import { captureDownloads, type FakeDownloads } from "../../test/fakeDownloads";
import { exportInterviewReport } from "./exportInterviewReport";

const RECORD: ReportExportInput = {
  candidateName: "Renée Smith",
  roleTitle: "QA Lead",
  interviewDate: "2026-03-14 09:30:00",
  overallScore: 4,
  decision: "Yes",
  scores: [],
  strengths: [],
  weaknesses: [],
  resumeVsReality: [],
  keyQuestions: [],
  bestAnswers: [],
  concerns: [],
};

let shell: FakeDownloads;
beforeEach(() => {
  shell = captureDownloads(installFakeBridge());
});
afterEach(() => {
  Reflect.deleteProperty(document, "fonts");
  vi.restoreAllMocks();
  delete window.__QUOREL_IPC__;
});

// The page count the PDF's page tree states.
async function pageCount(file: Blob): Promise<number> {
  return Number(/\/Type \/Pages[^>]*\/Count (\d+)/.exec(await file.text())?.[1]);
}

type Outcome = "waiting" | "saved" | { failed: unknown };
function track(exported: Promise<void>) {
  let outcome: Outcome = "waiting";
  exported.then(
    () => (outcome = "saved"),
    (reason: unknown) => (outcome = { failed: reason }),
  );
  return () => outcome;
}

it("saves the finished document under the record's file name, and returns once the shell has it on disk", async () => {
  const outcome = track(exportInterviewReport(RECORD));
  await vi.waitFor(() => expect(shell.offered).toHaveLength(1), { timeout: 30000 });
  const [file] = shell.offered;
  expect(file!.name).toBe("Quorel_Report_Rene_e_Smith_2026-03-14.pdf");
  expect(file!.blob.type).toBe("application/pdf");
  expect(await pageCount(file!.blob)).toBe(6);
  shell.start(file!);
  await new Promise((resolve) => setTimeout(resolve, 0));
  expect(outcome()).toBe("waiting");
  shell.save(file!, "/home/ada/Downloads/Quorel_Report_Rene_e_Smith_2026-03-14.pdf");
  await vi.waitFor(() => expect(outcome()).toBe("saved"));
});

it("fails with the reason the shell gives for a file it could not save", async () => {
  const outcome = track(exportInterviewReport(RECORD));
  await vi.waitFor(() => expect(shell.offered).toHaveLength(1), { timeout: 30000 });
  shell.fail(shell.offered[0]!, "Failed to locate Downloads: Not a directory");
  await vi.waitFor(() => expect(outcome()).toEqual({ failed: "Failed to locate Downloads: Not a directory" }));
});

it("writes nothing before the page's Arabic faces have loaded", async () => {
  let loaded = () => {};
  const faces = new Promise<void>((resolve) => (loaded = resolve));
  const load = vi.fn(() => faces);
  Object.defineProperty(document, "fonts", { value: { load }, configurable: true });
  const exported = exportInterviewReport(RECORD);
  await vi.waitFor(() => expect(load).toHaveBeenCalledWith(expect.stringContaining('"Noto Sans Arabic"'), expect.any(String)), { timeout: 30000 });
  await new Promise((resolve) => setTimeout(resolve, 50));
  expect(shell.offered).toEqual([]);
  loaded();
  await vi.waitFor(() => expect(shell.offered).toHaveLength(1), { timeout: 30000 });
  shell.save(shell.offered[0]!, "/home/ada/Downloads/report.pdf");
  await exported;
});

import type { jsPDF as JsPdf } from "jspdf";
import type { ReportExportInput } from "../reportExportInput";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { exportInterviewReport } from "./exportInterviewReport";

// The real library, with save() kept from the page's download.
const saved = vi.hoisted(() => [] as { name: string; pages: number }[]);
vi.mock("jspdf", async (original) => {
  const real = await original<typeof import("jspdf")>();
  const jsPDF = function (...args: ConstructorParameters<typeof JsPdf>) {
    const doc = new real.jsPDF(...args);
    doc.save = ((name: string) => {
      saved.push({ name, pages: doc.getNumberOfPages() });
      return doc;
    }) as typeof doc.save;
    return doc;
  };
  return { ...real, jsPDF: Object.assign(jsPDF, { API: real.jsPDF.API }) };
});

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

beforeEach(() => {
  saved.length = 0;
});
afterEach(() => {
  Reflect.deleteProperty(document, "fonts");
});

it("saves the finished document under the record's file name", async () => {
  await exportInterviewReport(RECORD);
  expect(saved).toEqual([{ name: "Quorel_Report_Rene_e_Smith_2026-03-14.pdf", pages: 6 }]);
});

it("writes nothing before the page's Arabic faces have loaded", async () => {
  let loaded = () => {};
  const faces = new Promise<void>((resolve) => (loaded = resolve));
  const load = vi.fn(() => faces);
  Object.defineProperty(document, "fonts", { value: { load }, configurable: true });
  const exported = exportInterviewReport(RECORD);
  await vi.waitFor(() => expect(load).toHaveBeenCalledWith(expect.stringContaining('"Noto Sans Arabic"'), expect.any(String)), { timeout: 30000 });
  await new Promise((resolve) => setTimeout(resolve, 50));
  expect(saved).toEqual([]);
  loaded();
  await exported;
  expect(saved).toHaveLength(1);
});

import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { coverDate, reportFileName } from "./reportFileName";

// East of UTC, so a late UTC hour is already the next local day.
beforeAll(() => {
  vi.stubEnv("TZ", "Asia/Tokyo");
});
afterAll(() => {
  vi.unstubAllEnvs();
});

const INSTANT = Date.UTC(2026, 2, 14, 22, 30, 0);
const TODAY = new Date(Date.UTC(2026, 11, 12, 10, 0, 0));

describe("reportFileName", () => {
  it.each([
    ["a decomposed accent is a run of its own", "Renée Smith", "Rene_e_Smith"],
    ["Arabic letters are letters", "سارة العتيبي", "سارة_العتيبي"],
    ["digits stay and runs become one mark", "  Lee -- 2nd,  round ", "Lee_2nd_round"],
    ["nothing but punctuation", "?!… — ()", "Candidate"],
    ["empty", "", "Candidate"],
    ["a long name is cut at 80", "A".repeat(100), "A".repeat(80)],
    ["a cut after a run leaves no mark at the end", `${"a".repeat(79)} b`, "a".repeat(79)],
    // The name holds 255 bytes: 226 of them are left for the candidate.
    ["two-byte letters fit 80 of them", "ع".repeat(100), "ع".repeat(80)],
    ["three-byte letters are cut to the bytes", "中".repeat(100), "中".repeat(75)],
    ["four-byte letters are cut to the bytes, never split", "𞤀".repeat(100), "𞤀".repeat(56)],
    ["a cut by bytes after a run leaves no mark at the end", `${"中".repeat(75)} b`, "中".repeat(75)],
  ])("%s", (_case, name, part) => {
    expect(reportFileName(name, "2026-03-14 09:00:00", TODAY)).toBe(`Quorel_Report_${part}_2026-03-14.pdf`);
  });

  it.each([
    ["Unix seconds", String(INSTANT / 1000), "2026-03-14"],
    ["the same instant in milliseconds", String(INSTANT), "2026-03-14"],
    ["the database's UTC text", "2026-03-14 22:30:00", "2026-03-14"],
    ["text that is no date takes today", "last week", "2026-12-12"],
    ["an empty date takes today", "", "2026-12-12"],
  ])("dated by %s", (_case, date, day) => {
    expect(reportFileName("Lee", date, TODAY)).toBe(`Quorel_Report_Lee_${day}.pdf`);
  });
});

describe("coverDate", () => {
  it.each([
    ["", "Undated"],
    ["   ", "Undated"],
    ["last week", "last week"],
    ["2026-03-14 09:00:00", "March 14, 2026"],
  ])("%j shows %j", (date, shown) => {
    expect(coverDate(date)).toBe(shown);
  });
});

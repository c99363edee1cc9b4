import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LanguageContext, type PageLanguage } from "../../../i18n";
import { exportReport } from "../../../reports/exportReport";
import type { ReportExportInput } from "../../../reports/reportExportInput";
import { directionRunsOf, LEFT_TO_RIGHT, RIGHT_TO_LEFT } from "../../../test/directionRuns";
import { installFakeBridge, type FakeBridge, type BridgeHandlers } from "../../../test/fakeBridge";
import { declaredValue } from "../../../test/stylesheets";
import type { UserProfile } from "../../../types";
import { FullReport } from "./FullReport";
import type { HolisticReport } from "./holisticReport";

vi.mock("../../../reports/exportReport", () => ({ exportReport: vi.fn() }));
const exported = vi.mocked(exportReport);

const ADA: UserProfile = { id: 1, name: "Ada", email: "", role: "admin", created_by: null, created_at: "t", updated_at: "t" };
const IVAN: UserProfile = { ...ADA, id: 2, name: "Ivan", role: "interviewer" };

function holistic(language: "en" | "ar"): HolisticReport {
  const arabic = language === "ar";
  return {
    candidate_name: "Sam Otieno",
    role_title: "Platform Engineer",
    language,
    session_count: 2,
    summary: arabic ? "أداء ثابت في الجولتين." : "Steady across both rounds.",
    notable_details: [arabic ? "قاد مراجعة الحوادث" : "Led the incident review"],
    conflicting_feedback: [],
    focus_areas: ["On-call load"],
    common_feedback: ["Clear communicator"],
    overall_recommendation: "Hire.",
    rounds: [
      { session_id: 41, session_number: 1, session_type: "technical", interviewer_name: "Omar", decision: "Strong Yes", score: 4.5, summary: "Good." },
      { session_id: 42, session_number: 2, session_type: "culture", interviewer_name: "Lena", decision: "Yes", score: null, summary: "" },
    ],
  };
}

/** The profile view's error line and toast, around the button. */
function Host({ lang, profile }: { lang: PageLanguage; profile: UserProfile }) {
  const [error, setError] = useState<string | null>(null);
  const [toast, setToast] = useState("");
  return (
    <LanguageContext.Provider value={{ lang, setLang: () => {} }}>
      <div className="quorel-cprofile-view">
        {error !== null && <p role="alert">{error}</p>}
        <output aria-label="toast">{toast}</output>
        <FullReport candidateId={3} profile={profile} setError={setError} toast={setToast} />
      </div>
    </LanguageContext.Provider>
  );
}

let bridge: FakeBridge;

function show(handlers: BridgeHandlers, lang: PageLanguage = "en", profile = ADA) {
  bridge = installFakeBridge(handlers);
  render(<Host lang={lang} profile={profile} />);
}

const requests = () => bridge.calls.map(({ command, args }) => [command, args]);
const dialog = (name: string) => screen.queryByRole("dialog", { name });
const roundLines = (report: HTMLElement) =>
  [...report.querySelectorAll("article")].map((card) => [...card.children].map((line) => line.textContent));
const errorLine = () => screen.queryByRole("alert")?.textContent ?? null;

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}

describe("the full interview report", () => {
  beforeEach(() => {
    exported.mockReset();
    exported.mockResolvedValue(undefined);
  });
  afterEach(() => {
    expect(bridge.refused).toEqual([]);
  });

  it("compiles in the page language and closes with the error when compiling fails", async () => {
    const answer = deferred<HolisticReport>();
    let fails = false;
    show({
      generate_holistic_report: () => (fails ? Promise.reject("No interview sessions found for this candidate") : answer.promise),
    });
    await userEvent.click(screen.getByRole("button", { name: "View full report" }));
    const compiling = screen.getByRole("button", { name: "Compiling report…" });
    expect((compiling as HTMLButtonElement).disabled).toBe(true);
    const report = dialog("Full interview report")!;
    expect(within(report).getAllByText("Loading...")).toHaveLength(2);
    expect((within(report).getByRole("button", { name: "Download" }) as HTMLButtonElement).disabled).toBe(true);

    await act(async () => answer.resolve(holistic("en")));
    expect(within(report).getByText("Steady across both rounds.")).toBeTruthy();
    expect(report?.textContent).toContain("Sam Otieno · Platform Engineer · 2 rounds");
    // A round without a score shows none, and one without a summary a dash; so does an empty list.
    expect(roundLines(report)).toEqual([
      ["Round 1 · technical", "Omar · Strong Yes · 4.5/5", "Good."],
      ["Round 2 · culture", "Lena · Yes", "—"],
    ]);
    expect(within(within(report).getByRole("region", { name: "Conflicting feedback" })).getByRole("listitem")?.textContent).toContain("—");

    await userEvent.click(within(report).getByRole("button", { name: "← Back" }));
    expect(dialog("Full interview report")).toBeNull();

    fails = true;
    await userEvent.click(screen.getByRole("button", { name: "View full report" }));
    expect(dialog("Full interview report")).toBeNull();
    expect(errorLine()).toBe("No interview sessions found for this candidate");
    expect((screen.getByRole("button", { name: "View full report" }) as HTMLButtonElement).disabled).toBe(false);
    expect(requests()).toEqual([
      ["generate_holistic_report", { candidateId: 3, language: "en", sessionId: null }],
      ["generate_holistic_report", { candidateId: 3, language: "en", sessionId: null }],
    ]);
  });

  it("lays out each line of the AI's summary, recommendation and round summaries in its own direction", async () => {
    const report = holistic("en");
    const mixed = {
      ...report,
      summary: "Steady across both rounds.\nثابت في الجولتين.",
      overall_recommendation: "توظيف.\nHire.",
      rounds: [{ ...report.rounds[0]!, summary: "Good.\nجيد." }],
    };
    show({ generate_holistic_report: () => mixed });
    await userEvent.click(screen.getByRole("button", { name: "View full report" }));
    await screen.findByText("Steady across both rounds.");
    const lines = ["Steady across both rounds.", "ثابت في الجولتين.", "توظيف.", "Hire.", "Good.", "جيد."];
    expect(lines.map((line) => directionRunsOf(line))).toEqual(
      [LEFT_TO_RIGHT, RIGHT_TO_LEFT, RIGHT_TO_LEFT, LEFT_TO_RIGHT, LEFT_TO_RIGHT, RIGHT_TO_LEFT].map((run) => [run]),
    );
  });

  it("offers no download without the right to export reports", async () => {
    show({ generate_holistic_report: () => holistic("en") }, "en", IVAN);
    await userEvent.click(screen.getByRole("button", { name: "View full report" }));
    const report = await screen.findByRole("dialog", { name: "Full interview report" });
    await within(report).findByText("Steady across both rounds.");
    expect(within(report).queryByRole("button", { name: "Download" })).toBeNull();
  });

  it("downloads the held report without a second request when its language is chosen", async () => {
    show({ generate_holistic_report: () => holistic("en") });
    await userEvent.click(screen.getByRole("button", { name: "View full report" }));
    await userEvent.click(await screen.findByRole("button", { name: "Download" }));
    // Escape leaves the language question alone, not the report under it.
    await userEvent.keyboard("{Escape}");
    expect(dialog("Report language")).toBeNull();
    expect(dialog("Full interview report")).not.toBeNull();
    await userEvent.click(screen.getByRole("button", { name: "Download" }));
    await userEvent.click(within(dialog("Report language")!).getByRole("button", { name: "English" }));

    expect(dialog("Report language")).toBeNull();
    expect(dialog("Full interview report")).not.toBeNull();
    expect(screen.getByLabelText("toast")?.textContent).toContain("Report downloaded");
    expect(requests()).toEqual([
      ["generate_holistic_report", { candidateId: 3, language: "en", sessionId: null }],
      ["authorize_action", { action: "export_reports" }],
    ]);
    expect(exported).toHaveBeenCalledTimes(1);
    expect(exported.mock.calls[0]![0].aiSummary).toBe("Steady across both rounds.\n\nHire.");
  });

  it("compiles the other language again for the download, and the open dialog shows it", async () => {
    show({ generate_holistic_report: (args) => holistic(args.language as "en" | "ar") }, "ar");
    await userEvent.click(screen.getByRole("button", { name: "عرض التقرير الكامل" }));
    const report = await screen.findByRole("dialog", { name: "التقرير الكامل" });
    await within(report).findByText("أداء ثابت في الجولتين.");
    expect(report?.textContent).toContain("Sam Otieno · Platform Engineer · ٢ جولات");
    // The count and its noun are one unbreakable piece of the subtitle.
    const count = within(report).getByText("٢ جولات");
    expect(declaredValue(`.${count.className}`, "white-space", 1280)).toBe("nowrap");
    expect(roundLines(report)[0]).toEqual(["الجولة ١ · technical", "Omar · Strong Yes · ٤٫٥/٥", "Good."]);

    await userEvent.click(within(report).getByRole("button", { name: "تنزيل" }));
    const languages = dialog("لغة التقرير")!;
    expect(languages?.textContent).toContain("هل تريد تنزيل التقرير بالعربية أم بالإنجليزية؟");
    expect((within(languages).getByRole("button", { name: "العربية" }) as HTMLButtonElement).disabled).toBe(false);
    await userEvent.click(within(languages).getByRole("button", { name: "English" }));

    expect(requests()).toEqual([
      ["generate_holistic_report", { candidateId: 3, language: "ar", sessionId: null }],
      ["authorize_action", { action: "export_reports" }],
      ["generate_holistic_report", { candidateId: 3, language: "en", sessionId: null }],
    ]);
    const written: ReportExportInput = exported.mock.calls[0]![0];
    expect(written.strengths).toEqual(["Led the incident review"]);
    expect(within(report).getByText("Steady across both rounds.")).toBeTruthy();
    expect(dialog("لغة التقرير")).toBeNull();
    expect(screen.getByLabelText("toast")?.textContent).toContain("تم تنزيل التقرير");
  });

  it.each([
    ["a refused export", { authorize_action: () => Promise.reject("403 Forbidden: interviewer cannot perform export_reports") }, "403 Forbidden: interviewer cannot perform export_reports"],
    ["a failed second compile", { generate_holistic_report: (args: Record<string, unknown>) => (args.language === "ar" ? Promise.reject("AI service unavailable") : holistic("en")) }, "AI service unavailable"],
    ["a failed PDF", {}, "PDF failed"],
  ])("keeps both dialogs open with the error in the language dialog alone after %s", async (_, handlers, error) => {
    exported.mockRejectedValue(new Error("PDF failed"));
    show({ generate_holistic_report: () => holistic("en"), ...handlers });
    await userEvent.click(screen.getByRole("button", { name: "View full report" }));
    await userEvent.click(await screen.findByRole("button", { name: "Download" }));
    await userEvent.click(within(dialog("Report language")!).getByRole("button", { name: "العربية" }));

    const languages = dialog("Report language")!;
    expect(within(languages).getByRole("alert").textContent).toBe(error);
    expect(screen.getAllByRole("alert")).toHaveLength(1);
    expect(dialog("Full interview report")?.textContent).toContain("Steady across both rounds.");
    expect((within(languages).getByRole("button", { name: "English" }) as HTMLButtonElement).disabled).toBe(false);
    expect(screen.getByLabelText("toast").textContent).toBe("");
  });
});

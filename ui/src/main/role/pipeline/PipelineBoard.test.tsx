import { act, fireEvent, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { FakeBridge } from "../../../test/fakeBridge";
import { leaveMainShell } from "../../../test/mainShell";
import { installSystemScheme } from "../../../theme/testSupport";
import { AUTO_EXPORT_REPORT_KEY } from "./pipelineActions";
import { CONTEXT, candidate, openBoard, pipelineRow } from "./testFixtures";

let bridge: FakeBridge;

const column = (name: RegExp) => screen.getByRole("region", { name });
const countOf = (command: string) => bridge.argsOf(command).length;

describe("the pipeline board", () => {
  beforeEach(() => {
    localStorage.clear();
    sessionStorage.clear();
    installSystemScheme(false);
  });
  afterEach(() => leaveMainShell(bridge));

  it("puts each open, unarchived candidate in its stage's column with its marks and actions", async () => {
    bridge = await openBoard(
      [
        pipelineRow(1, { pipeline_status: "mystery", analysis_complete: true }),
        pipelineRow(2, { pipeline_status: "in_progress", session_id: 40 }),
        pipelineRow(3, { pipeline_status: "completed", report_available: true, overall_score: 4.25, decision: "Strong  Yes" }),
        pipelineRow(4, { pipeline_status: "completed", status: "hired" }),
        pipelineRow(5, { pipeline_status: "pending_review", is_archived: true }),
      ],
      [candidate(1), candidate(2), candidate(3)],
    );
    const texts = (name: RegExp) => within(column(name)).queryAllByRole("listitem").map((card) => card.textContent);
    expect(screen.getByRole("heading", { name: "Not Started (1)" })).toBeTruthy();
    expect(texts(/^Not Started/)).toEqual(["Candidate 1📄 ✓ · 🧠 ✓ProfileStart"]);
    expect(texts(/^In Progress/)).toEqual(["Candidate 2📄 ✓ · 🧠 —ProfileContinue"]);
    expect(within(column(/^Pending Review/)).getByText("Drop candidates here")).toBeTruthy();
    expect(texts(/^Completed/)).toEqual(["Candidate 3 · Hired📄 ✓ · 🧠 — · 4.3/5ProfileReportPDF"]);
  });

  it.each([
    ["a first round", candidate(1, { preferred_language: "ar" }), "screening", "ar", 30],
    ["a later round", candidate(1, { total_sessions_count: 2, preferred_language: "en" }), "technical_deep_dive", "en", 45],
    ["a candidate preferring mixed", candidate(1, { preferred_language: "mixed" }), "screening", "en", 30],
  ])("starts %s and hands the core's context to the overlay unchanged", async (_what, record, sessionType, language, minutes) => {
    bridge = await openBoard([pipelineRow(1)], [record], { handlers: { start_interview_session: () => CONTEXT } });
    const loadsBefore = countOf("list_candidates_for_role");
    await userEvent.setup().click(screen.getByRole("button", { name: "Start" }));
    await vi.waitFor(() => expect(countOf("list_candidates_for_role")).toBe(loadsBefore + 1), { timeout: 30000 });
    expect(bridge.argsOf("start_interview_session")).toEqual([
      { candidateId: 1, sessionType, suggestionLanguage: language, plannedDurationMinutes: minutes },
    ]);
    expect(bridge.argsOf("open_interview_overlay")).toEqual([{ ctx: CONTEXT }]);
  });

  it("starts once when Start is pressed twice while the first start runs", async () => {
    let answer: (ctx: typeof CONTEXT) => void = () => {};
    bridge = await openBoard([pipelineRow(1)], [candidate(1)], {
      handlers: { start_interview_session: () => new Promise((resolve) => (answer = resolve)) },
    });
    const start = screen.getByRole("button", { name: "Start" });
    // Both presses land before the page draws the first one's busy state.
    act(() => {
      start.click();
      start.click();
    });
    expect(start).toHaveProperty("disabled", true);
    await act(async () => answer(CONTEXT));
    await vi.waitFor(() => expect(countOf("open_interview_overlay")).toBe(1), { timeout: 30000 });
    expect(countOf("start_interview_session")).toBe(1);
    expect(screen.queryByRole("alert")).toBeNull();
    expect(start).toHaveProperty("disabled", false);
  });

  it("shows the core's refusal of a start or a continue in the error line", async () => {
    bridge = await openBoard(
      [pipelineRow(1), pipelineRow(2, { pipeline_status: "in_progress", session_id: 40 })],
      [candidate(1), candidate(2)],
      {
        handlers: {
          start_interview_session: () => Promise.reject("This candidate already has an interview in progress"),
          resume_interview_session: () => Promise.reject("Session 40 is already completed"),
        },
      },
    );
    const ui = userEvent.setup();
    await ui.click(screen.getByRole("button", { name: "Start" }));
    expect((await screen.findByRole("alert")).textContent).toBe("This candidate already has an interview in progress");
    await ui.click(screen.getByRole("button", { name: "Continue" }));
    await vi.waitFor(() => expect(screen.getByRole("alert").textContent).toBe("Session 40 is already completed"), { timeout: 30000 });
    expect(bridge.argsOf("resume_interview_session")).toEqual([{ sessionId: 40 }]);
    expect(countOf("open_interview_overlay")).toBe(0);
  });

  it("continues a running round in the overlay without reloading the role", async () => {
    bridge = await openBoard([pipelineRow(2, { pipeline_status: "in_progress", session_id: 40 })], [candidate(2)], {
      handlers: { resume_interview_session: () => CONTEXT },
    });
    const loadsBefore = countOf("list_candidates_for_role");
    await userEvent.setup().click(screen.getByRole("button", { name: "Continue" }));
    await vi.waitFor(() => expect(bridge.argsOf("open_interview_overlay")).toEqual([{ ctx: CONTEXT }]), { timeout: 30000 });
    expect(countOf("list_candidates_for_role")).toBe(loadsBefore);
  });

  describe("drag and drop", () => {
    /** A drag data store as the engine hands one to the drag events. */
    function dataTransfer() {
      const store = new Map<string, string>();
      return {
        setData: (type: string, value: string) => store.set(type, value),
        getData: (type: string) => store.get(type) ?? "",
        effectAllowed: "none",
        dropEffect: "none",
        store,
      };
    }

    it.each([
      ["another column", /^In Progress/, "in_progress"],
      ["the card's own column", /^Not Started/, "not_started"],
    ])("a drop on %s changes the stage, then reloads the role and the dashboard", async (_what, target, stage) => {
      let moved = false;
      bridge = await openBoard([pipelineRow(3)], [candidate(3)], {
        handlers: {
          update_candidate_pipeline_stage: () => {
            moved = true;
            return null;
          },
          get_role_pipeline_dashboard: () => ({
            stats: {},
            candidates: [pipelineRow(3, { pipeline_status: moved ? stage : "not_started" })],
            common_gaps: [],
          }),
        },
      });
      const card = within(column(/^Not Started/)).getByRole("listitem");
      expect(card.getAttribute("draggable")).toBe("true");
      const transfer = dataTransfer();
      fireEvent.dragStart(card, { dataTransfer: transfer });
      expect(transfer.store.get("text/plain")).toBe("3");
      expect(transfer.effectAllowed).toBe("move");
      const before = bridge.calls.length;
      fireEvent.dragOver(column(target), { dataTransfer: transfer });
      fireEvent.drop(column(target), { dataTransfer: transfer });
      const after = () => bridge.calls.slice(before).map((call) => call.command);
      await vi.waitFor(() =>
        expect(after()).toEqual([
          "update_candidate_pipeline_stage",
          ...["list_candidates_for_role", "get_role_pipeline_dashboard", "get_candidate_comparison_data", "get_main_dashboard"],
        ]),
        { timeout: 30000 },
      );
      await vi.waitFor(() => expect(within(column(target)).getAllByRole("listitem")).toHaveLength(1), { timeout: 30000 });
      expect(bridge.argsOf("update_candidate_pipeline_stage")).toEqual([{ input: { candidate_id: 3, pipeline_stage: stage } }]);
    });

    it("reads the candidate from the drag data when the drag began elsewhere, and shows a refusal", async () => {
      bridge = await openBoard([pipelineRow(3)], [candidate(3)], {
        handlers: { update_candidate_pipeline_stage: () => Promise.reject("Closed or deleted roles are read-only") },
      });
      const transfer = dataTransfer();
      transfer.setData("text/plain", "3");
      fireEvent.drop(column(/^Completed/), { dataTransfer: transfer });
      expect((await screen.findByRole("alert")).textContent).toBe("Closed or deleted roles are read-only");
      expect(bridge.argsOf("update_candidate_pipeline_stage")).toEqual([{ input: { candidate_id: 3, pipeline_stage: "completed" } }]);
    });
  });

  it.each(["closed", "deleted"])("a %s role's board has no draggable card, Start or Continue", async (status) => {
    bridge = await openBoard(
      [pipelineRow(1), pipelineRow(2, { pipeline_status: "in_progress", session_id: 40 })],
      [candidate(1), candidate(2)],
      { role: { status } },
    );
    expect(document.querySelectorAll(".quorel-pipeline-card")).toHaveLength(2);
    expect(document.querySelectorAll("[draggable='true']")).toHaveLength(0);
    expect(screen.queryByRole("button", { name: "Start" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Continue" })).toBeNull();
    fireEvent.drop(column(/^In Progress/), { dataTransfer: { getData: () => "1" } });
    expect(countOf("update_candidate_pipeline_stage")).toBe(0);
  });

  it("exports a report as PDF once allowed: remembers the candidate, then opens the latest report", async () => {
    let allowed = false;
    bridge = await openBoard([pipelineRow(3, { pipeline_status: "pending_review", report_available: true })], [candidate(3)], {
      handlers: { authorize_action: () => (allowed ? null : Promise.reject("403 Forbidden: recruiter cannot perform export_reports")) },
    });
    const ui = userEvent.setup();
    await ui.click(screen.getByRole("button", { name: "PDF" }));
    expect((await screen.findByRole("alert")).textContent).toBe("403 Forbidden: recruiter cannot perform export_reports");
    expect(sessionStorage.getItem(AUTO_EXPORT_REPORT_KEY)).toBeNull();
    allowed = true;
    // The report view takes the key as it opens, so the write itself is what shows.
    const remembered = vi.spyOn(Storage.prototype, "setItem");
    await ui.click(screen.getByRole("button", { name: "PDF" }));
    await vi.waitFor(() => expect(window.location.hash).toBe("#/roles/7/candidates/3/report"), { timeout: 30000 });
    expect(remembered.mock.calls.filter(([key]) => key === AUTO_EXPORT_REPORT_KEY)).toEqual([[AUTO_EXPORT_REPORT_KEY, "3"]]);
    expect(bridge.argsOf("authorize_action")).toEqual([{ action: "export_reports" }, { action: "export_reports" }]);
  });

  it("offers PDF only to those who may export reports", async () => {
    bridge = await openBoard([pipelineRow(3, { pipeline_status: "completed", report_available: true })], [candidate(3)], { userRole: "interviewer" });
    expect(screen.getByRole("button", { name: "Report" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "PDF" })).toBeNull();
  });
});

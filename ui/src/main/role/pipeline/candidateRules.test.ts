import { describe, expect, it } from "vitest";
import { STAGES, columnRows, inTab, sortRows, isHireDecision, type CandidateTab } from "./candidateRules";
import type { PipelineCandidate } from "./pipelineRecords";

function row(id: number, overrides: Partial<PipelineCandidate> = {}): PipelineCandidate {
  return {
    id,
    role_id: 7,
    name: `C${id}`,
    email: "",
    resume_uploaded: false,
    analysis_complete: false,
    pipeline_status: "not_started",
    session_id: null,
    report_available: false,
    overall_score: null,
    decision: "",
    candidate_created_at: "2026-01-01 00:00:00",
    status: "active",
    is_archived: false,
    ...overrides,
  };
}

describe("board and list membership", () => {
  const rows = [
    row(1, { pipeline_status: "screening_done" }),
    row(2, { status: "hired", pipeline_status: "completed" }),
    row(3, { status: "active", is_archived: true }),
    row(4, { status: "Resume uploaded", pipeline_status: "in_progress" }),
    row(5, { status: " Rejected ", pipeline_status: "pending_review" }),
    row(6, { status: "rejected", is_archived: true }),
  ];
  const boardColumn = (id: number) => STAGES.find(({ stage }) => columnRows(rows, stage).some((r) => r.id === id))?.stage ?? null;
  const tabsOf = (id: number) =>
    (["active", "rejected", "archived", "all"] as CandidateTab[]).filter((tab) => inTab(rows.find((r) => r.id === id)!, tab));

  it.each([
    [1, "an unknown stage", "not_started", ["active", "all"]],
    [2, "a hired candidate", null, ["all"]],
    [3, "a soft-deleted candidate", null, ["archived", "all"]],
    [4, "a candidate whose resume was uploaded", "in_progress", ["active", "all"]],
    [5, "a rejected candidate", null, ["rejected", "all"]],
    [6, "an archived rejected candidate", null, ["archived", "all"]],
  ])("row %i, %s: column %s, tabs %j", (id, _what, column, tabs) => {
    expect(boardColumn(id)).toBe(column);
    expect(tabsOf(id)).toEqual(tabs);
  });
});

describe("sorting the list", () => {
  const rows = [
    row(1, { name: "émile", overall_score: null, pipeline_status: "completed", candidate_created_at: "2026-01-02 09:00:00" }),
    row(2, { name: "Zed", overall_score: 3.5, pipeline_status: "odd", candidate_created_at: "2026-01-03 08:00:00" }),
    row(3, { name: "adam", overall_score: 0, pipeline_status: "in_progress", candidate_created_at: "2026-01-02 09:00:00" }),
    row(4, { name: "Bea", overall_score: 4.2, pipeline_status: "in_progress", candidate_created_at: "garbage" }),
  ];
  it.each([
    ["name", [3, 4, 1, 2]],
    ["score", [4, 2, 3, 1]],
    // Equal stages keep the row order.
    ["status", [2, 3, 4, 1]],
    // Equal times put the higher id first; an unreadable time last.
    ["date", [2, 3, 1, 4]],
  ] as const)("by %s", (sort, ids) => {
    expect(sortRows(rows, sort).map((r) => r.id)).toEqual(ids);
  });
});

it.each([
  ["yes", true],
  ["Strong   YES", true],
  ["strong\tyes", true],
  ["no", false],
  ["strongyes", false],
  ["yes please", false],
  ["", false],
])("the decision %j marks a hire: %s", (decision, hire) => {
  expect(isHireDecision(decision)).toBe(hire);
});

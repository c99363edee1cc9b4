import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PAGE_LANGUAGE_KEY } from "../../../i18n";
import type { FakeBridge } from "../../../test/fakeBridge";
import { leaveMainShell } from "../../../test/mainShell";
import { installSystemScheme } from "../../../theme/testSupport";
import { directionRunsOf, LEFT_TO_RIGHT } from "../../../test/directionRuns";
import { EMPTY_PIPELINE } from "../../../test/mainShell";
import { candidate, openBoard, pipelineRow } from "./testFixtures";

let bridge: FakeBridge;

const list = () => document.querySelector<HTMLElement>(".quorel-candidate-list")!;
const listedNames = () =>
  Array.from(list().querySelectorAll(".quorel-candidate-card strong")).map((name) => name.textContent);
const facts = (name: string) => {
  const card = within(list()).getByText(name).closest("li")!;
  return Array.from(card.querySelectorAll("dd")).map((dd) => dd.textContent);
};

const scored = (candidateId: number, decision: string, ...rounds: number[][]) => ({
  candidate_id: candidateId,
  match_percentage: 0,
  decision,
  sessions: rounds.map((scores) => ({ scores: scores.map((score) => ({ score })) })),
});

describe("the candidate list", () => {
  beforeEach(() => {
    localStorage.clear();
    installSystemScheme(false);
  });
  afterEach(() => leaveMainShell(bridge));

  const ROWS = [
    pipelineRow(1, { name: "Zoe", overall_score: 3.1, candidate_created_at: "2026-01-01 10:00:00" }),
    pipelineRow(2, { name: "adam", overall_score: 4.6, pipeline_status: "completed", candidate_created_at: "2026-01-03 10:00:00" }),
    pipelineRow(3, { name: "Mia", status: "rejected", candidate_created_at: "2026-01-02 10:00:00" }),
    pipelineRow(4, { name: "Kai", is_archived: true }),
    pipelineRow(5, { name: "Lee", status: "hired", pipeline_status: "completed" }),
  ];

  it("counts each tab, lists its rows newest first and sorts them on request", async () => {
    bridge = await openBoard(ROWS, []);
    const ui = userEvent.setup();
    const tabs = within(list()).getByRole("group");
    expect(within(tabs).getAllByRole("button").map((tab) => tab.textContent)).toEqual([
      "Active Candidates (2)",
      "Rejected Candidates (1)",
      "Archived Candidates (1)",
      "All (5)",
    ]);
    expect(listedNames()).toEqual(["adam", "Zoe"]);
    await ui.click(within(tabs).getByRole("button", { name: "All (5)" }));
    expect(within(tabs).getByRole("button", { name: "All (5)" }).getAttribute("aria-pressed")).toBe("true");
    await ui.selectOptions(screen.getByRole("combobox", { name: "Sort candidates" }), "By Name");
    expect(listedNames()).toEqual(["adam", "Kai", "Lee", "Mia", "Zoe"]);
    await ui.selectOptions(screen.getByRole("combobox", { name: "Sort candidates" }), "By Score");
    expect(listedNames().slice(0, 2)).toEqual(["adam", "Zoe"]);
    await ui.click(within(tabs).getByRole("button", { name: "Rejected Candidates (1)" }));
    expect(listedNames()).toEqual(["Mia"]);
  });

  it("says so when a tab has no rows", async () => {
    bridge = await openBoard([pipelineRow(1, { name: "Zoe" })], []);
    await userEvent.setup().click(screen.getByRole("button", { name: "Archived Candidates (0)" }));
    expect(within(list()).getByText("No candidates match this filter.")).toBeTruthy();
  });

  it("keeps the empty tab's English sentence one left-to-right run", async () => {
    bridge = await openBoard([pipelineRow(1, { name: "Zoe" })], []);
    await userEvent.setup().click(screen.getByRole("button", { name: "Archived Candidates (0)" }));
    expect(directionRunsOf("No candidates match this filter.")).toEqual([LEFT_TO_RIGHT]);
  });

  it("shows a card's status, stage, match, latest score and decision", async () => {
    bridge = await openBoard(
      [
        pipelineRow(1, { name: "Zoe", email: "", pipeline_status: "in_progress", decision: "No" }),
        pipelineRow(3, { name: "Mia", status: "rejected" }),
        pipelineRow(4, { name: "Kai", is_archived: true }),
      ],
      [candidate(1, { sme_analysis_json: JSON.stringify({ match_percentage: 0, overall_fit_score: 0.72 }) })],
      { handlers: { get_candidate_comparison_data: () => [scored(1, "", [4, 5], [3, 3, 4], [])] } },
    );
    await userEvent.setup().click(screen.getByRole("button", { name: "All (3)" }));
    const zoe = within(list()).getByText("Zoe").closest("li")!;
    expect(zoe.querySelector(".quorel-status-pill")!.className).toBe("quorel-status-pill");
    expect(within(zoe).getByText("No email")).toBeTruthy();
    expect(within(zoe).getByText("Pipeline Stage: In Progress")).toBeTruthy();
    expect(facts("Zoe")).toEqual(["72%", "3.3/5", "No"]);
    expect(zoe.querySelector(".quorel-candidate-card__match--high")).not.toBeNull();
    expect(zoe.querySelector(".quorel-decision-pill")!.getAttribute("data-tone")).toBe("no");

    const mia = within(list()).getByText("Mia").closest("li")!;
    expect(mia.className).toContain("quorel-candidate-card--rejected");
    expect(mia.querySelector(".quorel-status-pill")!.className).toBe("quorel-status-pill quorel-status-pill--rejected");
    expect(facts("Mia")).toEqual(["—", "—", "—"]);
    const kai = within(list()).getByText("Kai").closest("li")!;
    expect(kai.querySelector(".quorel-status-pill")!.className).toBe("quorel-status-pill quorel-status-pill--closed");
  });

  it("keeps the cards' scores after the comparison opens with rows of active candidates only", async () => {
    vi.spyOn(console, "log").mockImplementation(() => {});
    bridge = await openBoard([pipelineRow(1, { name: "Zoe" }), pipelineRow(3, { name: "Mia", status: "rejected" })], [], {
      handlers: {
        get_candidate_comparison_data: () => [scored(1, "Hire", [4, 4]), scored(3, "Strong No", [1, 2])],
        get_candidates_for_comparison: () => [scored(1, "Strong Hire", [5, 5])],
      },
    });
    const ui = userEvent.setup();
    await ui.click(screen.getByRole("button", { name: "All (2)" }));
    expect(facts("Mia")).toEqual(["—", "1.5/5", "Strong No"]);
    await ui.click(screen.getByRole("button", { name: "📊 Compare Candidates" }));
    await vi.waitFor(() => expect(document.querySelector("[data-view='compare']")).not.toBeNull(), { timeout: 30000 });
    expect(facts("Mia")).toEqual(["—", "1.5/5", "Strong No"]);
    expect(facts("Zoe")).toEqual(["—", "4.0/5", "Hire"]);
  });

  // A score and the top of its scale, in either kind of digits.
  const SCORE = /[0-9٠-٩.٫]+\/[0-9٠-٩]+/g;

  it("on an Arabic page writes each score over the top of its scale in Arabic digits, on the board and in the list", async () => {
    localStorage.setItem(PAGE_LANGUAGE_KEY, "ar");
    const rows = [
      pipelineRow(2, { name: "adam", overall_score: 4.6, pipeline_status: "completed" }),
      pipelineRow(1, { name: "Zoe", overall_score: 3.1 }),
    ];
    bridge = await openBoard(rows, [], {
      handlers: {
        get_role_pipeline_dashboard: () => ({ ...EMPTY_PIPELINE, average_score: 3.5, candidates: rows }),
        get_candidate_comparison_data: () => [scored(1, "", [4, 5])],
      },
    });
    const listed = facts("Zoe")[1];
    const ui = userEvent.setup();
    await ui.click(screen.getByRole("checkbox", { name: "Select Zoe for comparison" }));
    await ui.click(screen.getByRole("checkbox", { name: "Select adam for comparison" }));
    await ui.click(screen.getByRole("button", { name: "مقارنة المرشحين (٢)" }));
    const strip = screen.getByRole("list", { name: "مقارنة المرشحين" });
    const board = document.querySelector(".quorel-pipeline-card[data-candidate-id='2']")!;
    expect({
      board: board.textContent!.match(SCORE),
      list: listed,
      strip: within(strip).getAllByRole("listitem")[0]!.textContent!.match(SCORE),
      average: document.querySelector(".quorel-role-figure dd")!.textContent,
    }).toEqual({ board: ["٤٫٦/٥"], list: "٤٫٥/٥", strip: ["٤٫٦/٥"], average: "٣٫٥/٥" });
  });

  it("compares two selected candidates in row order in the quick strip", async () => {
    bridge = await openBoard(
      [
        pipelineRow(2, { name: "adam", overall_score: 4.6, decision: "Strong Hire" }),
        pipelineRow(1, { name: "Zoe", pipeline_status: "pending_review" }),
      ],
      [],
    );
    const ui = userEvent.setup();
    const compare = () => screen.getByRole("button", { name: /^Compare Candidates \(/ });
    expect(compare()).toHaveProperty("disabled", true);
    await ui.click(screen.getByRole("checkbox", { name: "Select Zoe for comparison" }));
    await ui.click(screen.getByRole("checkbox", { name: "Select adam for comparison" }));
    expect(compare().textContent).toBe("Compare Candidates (2)");
    await ui.click(compare());
    const strip = screen.getByRole("list", { name: "Compare Candidates" });
    expect(within(strip).getAllByRole("listitem").map((entry) => entry.textContent)).toEqual([
      "adamScore: 4.6/5 · Strong Hire",
      "ZoeScore: — · Pending Review",
    ]);
    await ui.click(compare());
    expect(screen.queryByRole("list", { name: "Compare Candidates" })).toBeNull();
  });
});

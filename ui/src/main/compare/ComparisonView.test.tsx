import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LanguageProvider } from "../../i18n";
import { directionRunsOf, LEFT_TO_RIGHT, RIGHT_TO_LEFT } from "../../test/directionRuns";
import { installFakeBridge } from "../../test/fakeBridge";
import { captureDownloads as answerDownloads } from "../../test/fakeDownloads";
import { roleRecord } from "../../test/roleRecord";
import { ComparisonView } from "./ComparisonView";
import { COMPARISON_ROWS } from "./comparisonFixture";
import type { ComparisonRow } from "./comparisonRow";
import ARABIC_GOLDEN from "./fixtures/comparison.ar.csv?raw";
import ENGLISH_GOLDEN from "./fixtures/comparison.en.csv?raw";

interface Download {
  name: string;
  type: string;
  text: Promise<string>;
}

let downloads: Download[];

function captureDownloads() {
  downloads = [];
  const blobs = new Map<string, Blob>();
  URL.createObjectURL = (blob: Blob) => {
    const url = `blob:quorel://localhost/${blobs.size}`;
    blobs.set(url, blob);
    return url;
  };
  URL.revokeObjectURL = () => {};
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
    const blob = blobs.get(this.href)!;
    downloads.push({ name: this.download, type: blob.type, text: blob.text() });
  });
}

function open(rows: ComparisonRow[] = COMPARISON_ROWS, title = "Sales & Marketing Lead") {
  const onClose = vi.fn();
  const onViewProfile = vi.fn();
  render(
    <LanguageProvider>
      <ComparisonView role={roleRecord({ id: 7, title })} rows={rows} onClose={onClose} onViewProfile={onViewProfile} />
    </LanguageProvider>,
  );
  return { onClose, onViewProfile, ui: userEvent.setup() };
}

const shownIds = () =>
  [...document.querySelectorAll<HTMLElement>(".quorel-compare-row")].map((row) => Number(row.dataset.candidate));
/** The six rubric cells of a candidate's row, as shown. */
const scoreCells = (candidateId: number) =>
  [...document.querySelectorAll(`[data-candidate='${candidateId}'] td`)].slice(2, 8).map((cell) => cell.textContent);
const button = (name: string | RegExp) => screen.getByRole("button", { name });

describe("ComparisonView", () => {
  beforeEach(() => {
    localStorage.clear();
    captureDownloads();
  });
  afterEach(() => {
    vi.restoreAllMocks();
    delete window.__QUOREL_IPC__;
  });

  it("counts the decisions and lists the rows by final score, highest first", () => {
    open();
    const tiles = [...document.querySelectorAll(".quorel-role-tile")].map((tile) => tile.textContent);
    expect(tiles).toEqual(["Total Candidates3", "Strong Hire1", "Hire1", "No1", "Strong No0"]);
    expect(shownIds()).toEqual([3, 5, 4]);
    expect(button("Final Score ↓")).toBeTruthy();
    // One decimal, a whole value without one, no evidence as the no-data mark.
    expect(scoreCells(3)).toEqual(["4.5", "4", "3.8", "3", "4.2", "4"]);
    expect(scoreCells(5)).toEqual(["3", "2.5", "—", "—", "2", "2.6"]);
    const amal = document.querySelector("[data-candidate='5']") as HTMLElement;
    expect(within(amal).getByText("3").closest(".quorel-score--strong")).not.toBeNull();
    expect(within(amal).getByText("2.5").closest(".quorel-score--weak")).not.toBeNull();
    expect(within(document.querySelector("[data-candidate='4']") as HTMLElement).getByText("Level n/a")).toBeTruthy();
  });

  it("sorts by a clicked heading, turns round on a second click, and filters by decision", async () => {
    const { ui } = open();
    await ui.click(button("Candidate"));
    expect(shownIds()).toEqual([4, 5, 3]);
    await ui.click(button("Candidate ↑"));
    expect(shownIds()).toEqual([3, 5, 4]);
    await ui.click(button("Match %"));
    expect(shownIds()).toEqual([3, 5, 4]);
    await ui.click(button("Decision"));
    expect(shownIds()).toEqual([3, 5, 4]);
    await ui.click(button("Decision ↓"));
    expect(shownIds()).toEqual([4, 5, 3]);

    await ui.click(button("Hire"));
    expect(shownIds()).toEqual([5]);
    expect(button("Hire").getAttribute("aria-pressed")).toBe("true");
    await ui.click(button("Strong No"));
    expect(screen.getByText("No candidates match this decision filter.")).toBeTruthy();
    await ui.click(button("All"));
    expect(shownIds()).toHaveLength(3);
  });

  it("exports every row in the given order whatever filter and sort are shown", async () => {
    const { ui } = open();
    await ui.click(button("No"));
    await ui.click(button("Candidate"));
    await ui.click(button("Export CSV"));
    expect(downloads).toHaveLength(1);
    expect(downloads[0]!.name).toBe("sales-marketing-lead-candidate-comparison.csv");
    expect(downloads[0]!.type).toBe("text/csv;charset=utf-8");
    expect(await downloads[0]!.text).toBe(ENGLISH_GOLDEN);
  });

  it("exports the Arabic headings with Western digits from an Arabic page", async () => {
    localStorage.setItem("quorel-language", "ar");
    const { ui } = open(COMPARISON_ROWS, "مدير المبيعات");
    await ui.click(button("تصدير CSV"));
    expect(downloads[0]!.name).toBe("--candidate-comparison.csv");
    expect(await downloads[0]!.text).toBe(ARABIC_GOLDEN);
  });

  it("shows why an export was not saved, until the next export is saved", async () => {
    const shell = answerDownloads(installFakeBridge());
    const { ui } = open();
    await ui.click(button("Export CSV"));
    expect(screen.queryByRole("alert")).toBeNull();
    await act(async () => shell.fail(shell.offered[0]!, "Failed to locate Downloads: Not a directory"));
    expect(screen.getByRole("alert").textContent).toBe("CSV export failed: Failed to locate Downloads: Not a directory");
    await ui.click(button("Export CSV"));
    await act(async () => shell.save(shell.offered[1]!, "/home/ada/Downloads/sales-marketing-lead-candidate-comparison.csv"));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("shows a candidate's rounds, scores and weights under the row", async () => {
    const { ui } = open();
    const zara = document.querySelector("[data-candidate='3']") as HTMLElement;
    await ui.click(within(zara).getByRole("button", { name: "View Breakdown" }));
    const breakdown = document.querySelector(".quorel-compare-breakdown") as HTMLElement;
    const rounds = [...breakdown.querySelectorAll("article")];
    expect(rounds).toHaveLength(2);
    expect(rounds[0]!.querySelector("h4")!.textContent).toBe("Round 1 (technical deep dive)");
    expect(rounds[0]!.textContent).toContain("November 2, 2026 · completed");
    expect(rounds[0]!.textContent).toContain("“Pick A | B?” — Technical: 5/5Chose B");
    expect(rounds[1]!.textContent).toBe("Round 2 (Interview)Date unavailable · in progressNo rubric scores in this round.");
    expect(breakdown.textContent).toContain(
      "Final Score: 4.0/5 · Technical 30% · Communication 20% · Culture Fit 15% · Leadership 15% · Problem Solving 20%. Missing categories are excluded and remaining weights are normalized.",
    );
    expect(within(breakdown).getByText("“Said \"ship it\" twice”")).toBeTruthy();
    await ui.click(within(zara).getByRole("button", { name: "Hide Breakdown" }));
    expect(document.querySelector(".quorel-compare-breakdown")).toBeNull();
  });

  it.each(["en", "ar"])("reads each line of a score's rationale in its own direction, page in %s", async (language) => {
    localStorage.setItem("quorel-language", language);
    const arabic = "Kafka هو الخيار الأفضل لأن الرسائل لا تضيع أبداً.";
    const english = "Strong on retries; ضعيف في Terraform.";
    const rows = COMPARISON_ROWS.map((row) =>
      row.candidate_id !== 3
        ? row
        : {
            ...row,
            sessions: row.sessions!.map((session, index) =>
              index > 0 ? session : { ...session, scores: [{ ...session.scores![0]!, rationale: `${arabic}\n${english}` }] },
            ),
          },
    );
    const { ui } = open(rows);
    await ui.click(document.querySelector("[data-candidate='3'] .quorel-compare-actions button:last-child")!);
    expect([arabic, english].map((line) => directionRunsOf(line))).toEqual([[RIGHT_TO_LEFT], [LEFT_TO_RIGHT]]);
  });

  it("keeps the English sentences of an empty filter and of a round without scores one left-to-right run each", async () => {
    const { ui } = open();
    await ui.click(within(document.querySelector("[data-candidate='3']") as HTMLElement).getByRole("button", { name: "View Breakdown" }));
    expect(directionRunsOf("No rubric scores in this round.")).toEqual([LEFT_TO_RIGHT]);
    await ui.click(button("Strong No"));
    expect(directionRunsOf("No candidates match this decision filter.")).toEqual([LEFT_TO_RIGHT]);
  });

  it("hands the candidate to the profile and closes on request", async () => {
    const { ui, onViewProfile, onClose } = open();
    const amal = document.querySelector("[data-candidate='5']") as HTMLElement;
    await ui.click(within(amal).getByRole("button", { name: "View Profile →" }));
    expect(onViewProfile).toHaveBeenCalledWith(5);
    await ui.click(button("Close"));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("asks for an interview when no row has a score, and still exports; no rows, no export", async () => {
    const unscored = COMPARISON_ROWS.map((row) => ({ ...row, sessions: [] }));
    const { ui } = open(unscored);
    expect(screen.getByText("Complete at least one interview to see comparison data")).toBeTruthy();
    expect(document.querySelector("table")).toBeNull();
    await ui.click(button("Export CSV"));
    expect(downloads).toHaveLength(1);
    document.body.innerHTML = "";
    open([]);
    expect((button("Export CSV") as HTMLButtonElement).disabled).toBe(true);
  });
});

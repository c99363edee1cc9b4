// Which candidates the board and the list show, and in what order. Pure, so
// the membership and sort rules are tested on their own.
import type { TextKey } from "../../../i18n";
import { readStoredTime } from "../../../time/storedTime";
import type { PipelineCandidate, PipelineStage } from "./pipelineRecords";

export const STAGES: ReadonlyArray<{ stage: PipelineStage; label: TextKey }> = [
  { stage: "not_started", label: "notStarted" },
  { stage: "in_progress", label: "inProgress" },
  { stage: "pending_review", label: "pendingReview" },
  { stage: "completed", label: "completed" },
];

const CLOSED_STATUSES = new Set(["rejected", "hired", "archived", "deleted"]);

/** Any status but the four that end a candidacy counts as open, "Resume uploaded" included. */
export function isOpenStatus(status: string): boolean {
  return !CLOSED_STATUSES.has(status.trim().toLowerCase());
}

const STAGE_INDEX = new Map(STAGES.map(({ stage }, index) => [stage as string, index]));

/** The position in STAGES of a row's column; a stage the board does not know reads as not started. */
const stageIndex = (row: PipelineCandidate) => STAGE_INDEX.get(row.pipeline_status) ?? 0;

/** The board's column of a row: a stage the board does not know reads as not started. */
export function stageOf(row: PipelineCandidate): PipelineStage {
  return STAGES[stageIndex(row)]!.stage;
}

/** The rows of one board column, in row order. */
export function columnRows(rows: readonly PipelineCandidate[], stage: PipelineStage): PipelineCandidate[] {
  return rows.filter((row) => !row.is_archived && isOpenStatus(row.status) && stageOf(row) === stage);
}

export type CandidateTab = "active" | "rejected" | "archived" | "all";

export const TABS: ReadonlyArray<{ tab: CandidateTab; label: TextKey }> = [
  { tab: "active", label: "activeCandidates" },
  { tab: "rejected", label: "rejectedCandidates" },
  { tab: "archived", label: "archivedCandidates" },
  { tab: "all", label: "all" },
];

export function inTab(row: PipelineCandidate, tab: CandidateTab): boolean {
  switch (tab) {
    case "active":
      return !row.is_archived && isOpenStatus(row.status);
    case "rejected":
      return !row.is_archived && row.status.trim().toLowerCase() === "rejected";
    case "archived":
      return row.is_archived;
    case "all":
      return true;
  }
}

export type CandidateSort = "name" | "score" | "date" | "status";

export const SORTS: ReadonlyArray<{ sort: CandidateSort; label: string }> = [
  { sort: "name", label: "By Name" },
  { sort: "score", label: "By Score" },
  { sort: "date", label: "Newest First" },
  { sort: "status", label: "By Status" },
];

const scoreOf = (row: PipelineCandidate) => (typeof row.overall_score === "number" ? row.overall_score : -1);

/** An unreadable creation time sorts as the oldest. */
const createdAt = (row: PipelineCandidate) => readStoredTime(row.candidate_created_at)?.getTime() ?? -Infinity;

// Each sort compares keys read once per row: reading a stored time in the
// comparison would read every row's time about log n times.
type Keyed<K> = { row: PipelineCandidate; key: K };
const keyedSort =
  <K,>(keyOf: (row: PipelineCandidate) => K, compare: (a: Keyed<K>, b: Keyed<K>) => number) =>
  (rows: readonly PipelineCandidate[]) =>
    rows
      .map((row) => ({ row, key: keyOf(row) }))
      .sort(compare)
      .map(({ row }) => row);

const SORTED: Record<CandidateSort, (rows: readonly PipelineCandidate[]) => PipelineCandidate[]> = {
  name: keyedSort((row) => row.name, (a, b) => a.key.localeCompare(b.key)),
  score: keyedSort(scoreOf, (a, b) => b.key - a.key),
  status: keyedSort(stageIndex, (a, b) => a.key - b.key),
  date: keyedSort(createdAt, (a, b) => b.key - a.key || b.row.id - a.row.id),
};

/** A sorted copy; rows that compare equal keep their order. */
export function sortRows(rows: readonly PipelineCandidate[], sort: CandidateSort): PipelineCandidate[] {
  return SORTED[sort](rows);
}

/** "yes" or "strong yes", in any case and spacing, marks a hire on the board. */
export function isHireDecision(decision: string): boolean {
  return /^(strong\s+)?yes$/i.test(decision.trim());
}

// Sorting and filtering of the comparison table. Equal values keep the order
// in which the core returned the rows (Array.prototype.sort is stable).
import { rubricValue, type ComparisonRow, type RubricKey } from "./comparisonRow";

export type SortKey = "name" | "match" | "decision" | RubricKey;
export type SortDirection = "asc" | "desc";
export interface ComparisonSort {
  key: SortKey;
  direction: SortDirection;
}

export const INITIAL_SORT: ComparisonSort = { key: "final_score", direction: "desc" };

const DECISION_RANK: Record<string, number> = { "Strong Hire": 4, Hire: 3, No: 2, "Strong No": 1 };

export function decisionRank(decision: string | undefined): number {
  return decision !== undefined && Object.hasOwn(DECISION_RANK, decision) ? DECISION_RANK[decision]! : 0;
}

function sortValue(row: ComparisonRow, key: SortKey): string | number {
  switch (key) {
    case "name":
      return (row.name ?? "").toLowerCase();
    case "match":
      return typeof row.match_percentage === "number" ? row.match_percentage : 0;
    case "decision":
      return decisionRank(row.decision);
    default:
      return rubricValue(row, key);
  }
}

export function sortRows(rows: ComparisonRow[], sort: ComparisonSort): ComparisonRow[] {
  const sign = sort.direction === "asc" ? 1 : -1;
  return [...rows].sort((a, b) => {
    const left = sortValue(a, sort.key);
    const right = sortValue(b, sort.key);
    const order =
      typeof left === "string" && typeof right === "string"
        ? left.localeCompare(right)
        : Number(left) - Number(right);
    return sign * order;
  });
}

/** A click on the sorted column turns it round; another column starts ascending for names, descending otherwise. */
export function nextSort(current: ComparisonSort, key: SortKey): ComparisonSort {
  if (current.key === key) return { key, direction: current.direction === "asc" ? "desc" : "asc" };
  return { key, direction: key === "name" ? "asc" : "desc" };
}

export const DECISION_FILTERS = ["All", "Strong Hire", "Hire", "No", "Strong No"] as const;
export type DecisionFilter = (typeof DECISION_FILTERS)[number];

export function filterRows(rows: ComparisonRow[], filter: DecisionFilter): ComparisonRow[] {
  return filter === "All" ? rows : rows.filter((row) => row.decision === filter);
}

import { describe, expect, it } from "vitest";
import type { ComparisonRow } from "./comparisonRow";
import { nextSort, sortRows, type ComparisonSort } from "./comparisonSort";

function row(candidate_id: number, fields: Partial<ComparisonRow>): ComparisonRow {
  return { candidate_id, ...fields };
}

const ROWS: ComparisonRow[] = [
  row(1, { name: "bob", match_percentage: 70, decision: "No", overall_rubric: { final_score: 3 } }),
  row(2, { name: "Álvaro", match_percentage: 70, decision: "Strong Hire", overall_rubric: { final_score: 4 } }),
  row(3, { name: "Carla", match_percentage: 10, decision: "Pending", overall_rubric: {} }),
  row(4, { name: "adam", match_percentage: 90, decision: "Hire", overall_rubric: { final_score: 3 } }),
];

const ids = (rows: ComparisonRow[]) => rows.map((r) => r.candidate_id);

describe("sortRows", () => {
  it.each<[ComparisonSort, number[]]>([
    // Accented and upper-case names sit with their letters, not after "z".
    [{ key: "name", direction: "asc" }, [4, 2, 1, 3]],
    [{ key: "name", direction: "desc" }, [3, 1, 2, 4]],
    // Ties keep the order the rows arrived in, in both directions.
    [{ key: "match", direction: "desc" }, [4, 1, 2, 3]],
    [{ key: "match", direction: "asc" }, [3, 1, 2, 4]],
    [{ key: "final_score", direction: "desc" }, [2, 1, 4, 3]],
    // Unknown decisions rank below "Strong No".
    [{ key: "decision", direction: "desc" }, [2, 4, 1, 3]],
  ])("orders by %j", (sort, expected) => {
    expect(ids(sortRows(ROWS, sort))).toEqual(expected);
  });

  it("leaves the given list as it was", () => {
    sortRows(ROWS, { key: "name", direction: "asc" });
    expect(ids(ROWS)).toEqual([1, 2, 3, 4]);
  });
});

describe("nextSort", () => {
  it.each<[ComparisonSort, Parameters<typeof nextSort>[1], ComparisonSort]>([
    [{ key: "final_score", direction: "desc" }, "final_score", { key: "final_score", direction: "asc" }],
    [{ key: "name", direction: "asc" }, "name", { key: "name", direction: "desc" }],
    [{ key: "final_score", direction: "desc" }, "name", { key: "name", direction: "asc" }],
    [{ key: "name", direction: "asc" }, "technical", { key: "technical", direction: "desc" }],
  ])("from %j a click on %s gives %j", (current, key, expected) => {
    expect(nextSort(current, key)).toEqual(expected);
  });
});

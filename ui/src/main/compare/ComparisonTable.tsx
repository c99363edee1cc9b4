// The sortable table of the comparison: one row per candidate with the
// weighted rubric scores, and under an expanded row its breakdown.
import { Fragment } from "react";
import { useLanguage, type TextKey } from "../../i18n";
import { decisionLabel } from "../decisionLabel";
import { ComparisonBreakdown } from "./ComparisonBreakdown";
import { RUBRIC_KEYS, rubricValue, type ComparisonRow, type RubricKey } from "./comparisonRow";
import type { ComparisonSort, SortKey } from "./comparisonSort";
import { ScoreCell } from "./ScoreCell";

const RUBRIC_HEADINGS: Record<RubricKey, TextKey> = {
  technical: "technical",
  communication: "communication",
  culture_fit: "cultureFit",
  leadership: "leadership",
  problem_solving: "problemSolving",
  final_score: "finalScore",
};

function decisionClass(decision: string | undefined): string {
  if (decision === "Strong Hire" || decision === "Hire") return "quorel-compare-decision quorel-compare-decision--hire";
  if (decision === "No" || decision === "Strong No") return "quorel-compare-decision quorel-compare-decision--no";
  return "quorel-compare-decision";
}

export interface ComparisonTableProps {
  rows: ComparisonRow[];
  sort: ComparisonSort;
  onSort: (key: SortKey) => void;
  expanded: ReadonlySet<number>;
  onToggle: (candidateId: number) => void;
  onViewProfile: (candidateId: number) => void;
}

export function ComparisonTable({ rows, sort, onSort, expanded, onToggle, onViewProfile }: ComparisonTableProps) {
  const { t, formatPercent, directionOfText } = useLanguage();
  const columns: Array<[SortKey, string]> = [
    ["name", t("candidate")],
    ["match", "Match %"],
    ...RUBRIC_KEYS.map((key): [SortKey, string] => [key, t(RUBRIC_HEADINGS[key])]),
    ["decision", t("decision")],
  ];
  const arrow = (key: SortKey) => (sort.key !== key ? "" : sort.direction === "asc" ? " ↑" : " ↓");

  return (
    <div className="quorel-compare-table-frame">
      <table className="quorel-compare-table">
        <thead>
          <tr>
            {columns.map(([key, heading]) => (
              <th key={key} aria-sort={sort.key === key ? (sort.direction === "asc" ? "ascending" : "descending") : undefined}>
                <button type="button" className="quorel-compare-sort" onClick={() => onSort(key)}>
                  {heading}
                  {arrow(key)}
                </button>
              </th>
            ))}
            <th>Actions</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => {
            const open = expanded.has(row.candidate_id);
            return (
              <Fragment key={row.candidate_id}>
                <tr className="quorel-compare-row" data-candidate={row.candidate_id}>
                  <td>
                    <strong className="quorel-pre-wrap quorel-compare-name" dir={directionOfText(row.name)}>
                      {row.name}
                    </strong>
                    <span className="quorel-muted quorel-compare-level">{row.experience_level || "Level n/a"}</span>
                  </td>
                  <td>{formatPercent(row.match_percentage ?? 0)}</td>
                  {RUBRIC_KEYS.map((key) => (
                    <td key={key}>
                      <ScoreCell score={rubricValue(row, key)} />
                    </td>
                  ))}
                  <td>
                    <span className={decisionClass(row.decision)}>{decisionLabel(row.decision ?? "", t)}</span>
                  </td>
                  <td>
                    <span className="quorel-row-actions quorel-compare-actions">
                      <button type="button" onClick={() => onViewProfile(row.candidate_id)}>
                        {t("viewProfile")}
                      </button>
                      <button type="button" aria-expanded={open} onClick={() => onToggle(row.candidate_id)}>
                        {open ? "Hide Breakdown" : "View Breakdown"}
                      </button>
                    </span>
                  </td>
                </tr>
                {open && (
                  <tr className="quorel-compare-expanded">
                    <td colSpan={columns.length + 1}>
                      <ComparisonBreakdown row={row} />
                    </td>
                  </tr>
                )}
              </Fragment>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

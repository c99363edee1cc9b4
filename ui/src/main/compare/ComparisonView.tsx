// The comparison of a role's active candidates by their rubric evidence: the
// decision counts, a decision filter, the sortable table and the CSV export of
// every row. It works on the rows it is given and calls no command.
import { useState } from "react";
import { errorText } from "../../bridge";
import { EnglishText, type TextKey, useLanguage, WrittenLines } from "../../i18n";
import { ModalDialog } from "../../shell/ModalDialog";
import { saveTextDownload } from "../../shell/saveDownload";
import { decisionLabel } from "../decisionLabel";
import type { Role } from "../records";
import { ComparisonTable } from "./ComparisonTable";
import { comparisonCsv, comparisonFileName, CSV_MIME_TYPE } from "./comparisonCsv";
import { hasAnyScore, type ComparisonRow } from "./comparisonRow";
import {
  DECISION_FILTERS,
  INITIAL_SORT,
  filterRows,
  nextSort,
  sortRows,
  type DecisionFilter,
  type SortKey,
} from "./comparisonSort";
import "./comparison.css";

export interface ComparisonViewProps {
  role: Role;
  rows: ComparisonRow[];
  onClose: () => void;
  onViewProfile: (candidateId: number) => void;
}

const TILES: Array<[TextKey, string | null]> = [
  ["totalCandidates", null],
  ["strongHire", "Strong Hire"],
  ["hire", "Hire"],
  ["no", "No"],
  ["strongNo", "Strong No"],
];

export function ComparisonView({ role, rows, onClose, onViewProfile }: ComparisonViewProps) {
  const { t, formatNumber } = useLanguage();
  const [filter, setFilter] = useState<DecisionFilter>("All");
  const [sort, setSort] = useState(INITIAL_SORT);
  const [expanded, setExpanded] = useState<ReadonlySet<number>>(new Set());
  const [exportError, setExportError] = useState<string | null>(null);

  const shown = sortRows(filterRows(rows, filter), sort);
  const toggle = (candidateId: number) =>
    setExpanded((open) => {
      const next = new Set(open);
      if (!next.delete(candidateId)) next.add(candidateId);
      return next;
    });
  const exportCsv = async () => {
    setExportError(null);
    try {
      await saveTextDownload(comparisonFileName(role.title), comparisonCsv(rows, t), CSV_MIME_TYPE);
    } catch (reason) {
      setExportError(`CSV export failed: ${errorText(reason)}`);
    }
  };

  return (
    <ModalDialog
      title={
        <>
          <WrittenLines text={role.title} /> — {t("candidateComparison")}
        </>
      }
      subtitle="Weighted rubric evidence across all interview rounds"
      onClose={onClose}
      closeText="Close"
      cardClassName="quorel-dialog quorel-compare"
      error={exportError}
      actions={
        <button type="button" className="quorel-primary-btn" disabled={rows.length === 0} onClick={() => void exportCsv()}>
          {t("exportCSV")}
        </button>
      }
    >
      <div data-view="compare" className="quorel-compare__body">
        <div className="quorel-role-tiles">
          {TILES.map(([key, decision]) => (
            <div key={key} className="quorel-role-tile">
              <span className="quorel-muted">{t(key)}</span>
              <strong>{formatNumber(decision === null ? rows.length : rows.filter((r) => r.decision === decision).length)}</strong>
            </div>
          ))}
        </div>
        <div className="quorel-row-actions" role="group" aria-label={t("decision")}>
          {DECISION_FILTERS.map((choice) => (
            <button
              key={choice}
              type="button"
              className={choice === filter ? "quorel-primary-btn" : undefined}
              aria-pressed={choice === filter}
              onClick={() => setFilter(choice)}
            >
              {choice === "All" ? t("all") : decisionLabel(choice, t)}
            </button>
          ))}
        </div>
        {!hasAnyScore(rows) ? (
          <p className="quorel-muted">Complete at least one interview to see comparison data</p>
        ) : shown.length === 0 ? (
          <p className="quorel-muted">
            <EnglishText>No candidates match this decision filter.</EnglishText>
          </p>
        ) : (
          <ComparisonTable
            rows={shown}
            sort={sort}
            onSort={(key: SortKey) => setSort((current) => nextSort(current, key))}
            expanded={expanded}
            onToggle={toggle}
            onViewProfile={onViewProfile}
          />
        )}
      </div>
    </ModalDialog>
  );
}

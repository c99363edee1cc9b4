// The role's candidates below the board: tabs with their counts, a sort, the
// comparison selection with its quick strip, and the listed rows' cards,
// built a batch at a time as the list's end comes near.
import { useMemo } from "react";
import { EnglishText, useLanguage } from "../../../i18n";
import type { Candidate } from "../../records";
import { CandidateCard } from "./CandidateCard";
import { SORTS, TABS, inTab, sortRows, type CandidateSort } from "./candidateRules";
import type { PipelineActions } from "./pipelineActions";
import type { ComparisonScores, PipelineCandidate } from "./pipelineRecords";
import { QuickCompareStrip } from "./QuickCompareStrip";
import { useGrowingSlice } from "./useGrowingSlice";
import type { PipelineViewState } from "./usePipelineViewState";

/** Enough cards to fill a tall window twice over. */
const CARDS_PER_BATCH = 40;

export interface CandidateListProps {
  rows: readonly PipelineCandidate[];
  candidatesById: ReadonlyMap<number, Candidate>;
  comparisonById: ReadonlyMap<number, ComparisonScores>;
  view: PipelineViewState;
  actions: PipelineActions;
}

export function CandidateList({ rows, candidatesById, comparisonById, view, actions }: CandidateListProps) {
  const { t, formatNumber } = useLanguage();
  const { tab, sort, selectedIds } = view;
  const listed = useMemo(() => sortRows(rows.filter((row) => inTab(row, tab)), sort), [rows, tab, sort]);
  const tabCounts = useMemo(() => TABS.map(({ tab: each }) => rows.filter((row) => inTab(row, each)).length), [rows]);
  const selected = useMemo(() => new Set(selectedIds), [selectedIds]);
  const selectedRows = rows.filter((row) => selected.has(row.id));
  const { shown, more } = useGrowingSlice(listed, CARDS_PER_BATCH);

  return (
    <section className="quorel-candidate-list" aria-labelledby="quorel-candidate-list-title">
      <h3 id="quorel-candidate-list-title">{t("candidates")}</h3>
      <div className="quorel-candidate-list__controls quorel-control-row">
        <div className="quorel-candidate-list__tabs" role="group" aria-label={t("candidates")}>
          {TABS.map(({ tab: each, label }, index) => (
            <button
              key={each}
              type="button"
              aria-pressed={tab === each}
              className={tab === each ? "quorel-candidate-list__tab is-active" : "quorel-candidate-list__tab"}
              onClick={() => view.setTab(each)}
            >
              {t(label)} ({formatNumber(tabCounts[index]!)})
            </button>
          ))}
        </div>
        <select aria-label="Sort candidates" value={sort} onChange={(event) => view.setSort(event.target.value as CandidateSort)}>
          {SORTS.map(({ sort: each, label }) => (
            <option key={each} value={each}>
              {label}
            </option>
          ))}
        </select>
        <button type="button" disabled={selectedIds.length < 2} onClick={() => view.setStripOpen(!view.stripOpen)}>
          {t("compareCandidates")} ({formatNumber(selectedIds.length)})
        </button>
      </div>
      {view.stripOpen && selectedIds.length >= 2 && <QuickCompareStrip rows={selectedRows} />}
      {listed.length === 0 ? (
        <p className="quorel-muted">
          <EnglishText>No candidates match this filter.</EnglishText>
        </p>
      ) : (
        <ul className="quorel-candidate-list__cards">
          {shown.map((row) => (
            <CandidateCard
              key={row.id}
              row={row}
              candidate={candidatesById.get(row.id)}
              comparison={comparisonById.get(row.id)}
              selected={selected.has(row.id)}
              onToggleSelected={view.toggleSelected}
              onViewProfile={actions.openProfile}
            />
          ))}
          {more}
        </ul>
      )}
    </section>
  );
}

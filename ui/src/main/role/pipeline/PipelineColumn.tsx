// One stage column of the board: its heading with the count, and its cards,
// built a batch at a time as the column's end comes near.
import type { DragEvent } from "react";
import { useLanguage, type TextKey } from "../../../i18n";
import type { PipelineActions } from "./pipelineActions";
import { PipelineCard } from "./PipelineCard";
import type { PipelineCandidate, PipelineStage } from "./pipelineRecords";
import { useGrowingSlice } from "./useGrowingSlice";

/** Enough cards to fill a tall window's column twice over. */
const CARDS_PER_BATCH = 25;

export interface PipelineColumnProps {
  stage: PipelineStage;
  label: TextKey;
  listed: readonly PipelineCandidate[];
  readOnly: boolean;
  mayExport: boolean;
  busyIds: ReadonlySet<number>;
  actions: PipelineActions;
  onDragOver: (event: DragEvent) => void;
  onDrop: (stage: PipelineStage, event: DragEvent) => void;
  onDragStart: (row: PipelineCandidate, event: DragEvent) => void;
  onDragEnd: () => void;
}

export function PipelineColumn({
  stage,
  label,
  listed,
  readOnly,
  mayExport,
  busyIds,
  actions,
  onDragOver,
  onDrop,
  onDragStart,
  onDragEnd,
}: PipelineColumnProps) {
  const { t, formatNumber } = useLanguage();
  const { shown, more } = useGrowingSlice(listed, CARDS_PER_BATCH);
  return (
    <section
      className="quorel-pipeline-column"
      data-stage={stage}
      aria-label={t(label)}
      onDragOver={onDragOver}
      onDrop={(event) => onDrop(stage, event)}
    >
      <h3>
        {t(label)} ({formatNumber(listed.length)})
      </h3>
      {listed.length === 0 ? (
        <p className="quorel-pipeline-column__empty quorel-muted">Drop candidates here</p>
      ) : (
        <ul className="quorel-pipeline-column__cards">
          {shown.map((row) => (
            <PipelineCard
              key={row.id}
              row={row}
              stage={stage}
              readOnly={readOnly}
              mayExport={mayExport}
              busy={busyIds.has(row.id)}
              actions={actions}
              onDragStart={onDragStart}
              onDragEnd={onDragEnd}
            />
          ))}
          {more}
        </ul>
      )}
    </section>
  );
}

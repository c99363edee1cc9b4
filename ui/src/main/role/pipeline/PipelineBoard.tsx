// The four stage columns. Cards move between them by HTML drag and drop while
// the role is not read-only; the drag data carries the candidate id as text,
// so a drop still finds it when the remembered id is gone.
import { useCallback, useMemo, type DragEvent } from "react";
import { STAGES, columnRows } from "./candidateRules";
import type { PipelineActions } from "./pipelineActions";
import { PipelineColumn } from "./PipelineColumn";
import type { PipelineCandidate, PipelineStage } from "./pipelineRecords";
import type { PipelineViewState } from "./usePipelineViewState";

export interface PipelineBoardProps {
  rows: readonly PipelineCandidate[];
  readOnly: boolean;
  mayExport: boolean;
  view: PipelineViewState;
  actions: PipelineActions;
}

export function PipelineBoard({ rows, readOnly, mayExport, view, actions }: PipelineBoardProps) {
  const { setDraggedId } = view;
  const dragging = view.draggedId !== null;
  const columns = useMemo(() => STAGES.map((entry) => ({ ...entry, listed: columnRows(rows, entry.stage) })), [rows]);

  const startDrag = useCallback(
    (row: PipelineCandidate, event: DragEvent) => {
      setDraggedId(row.id);
      event.dataTransfer.setData("text/plain", String(row.id));
      event.dataTransfer.effectAllowed = "move";
    },
    [setDraggedId],
  );
  const endDrag = useCallback(() => setDraggedId(null), [setDraggedId]);

  const acceptDrag = (event: DragEvent) => {
    if (readOnly) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "move";
  };

  const drop = (stage: PipelineStage, event: DragEvent) => {
    event.preventDefault();
    const candidateId = view.draggedId ?? Number(event.dataTransfer.getData("text/plain"));
    if (candidateId) void actions.changeStage(candidateId, stage);
  };

  return (
    <div className="quorel-pipeline-board" data-dragging={dragging || undefined}>
      {columns.map(({ stage, label, listed }) => (
        <PipelineColumn
          key={stage}
          stage={stage}
          label={label}
          listed={listed}
          readOnly={readOnly}
          mayExport={mayExport}
          busyIds={view.busyIds}
          actions={actions}
          onDragOver={acceptDrag}
          onDrop={drop}
          onDragStart={startDrag}
          onDragEnd={endDrag}
        />
      ))}
    </div>
  );
}

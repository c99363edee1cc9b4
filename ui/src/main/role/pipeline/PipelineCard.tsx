// One candidate on the board: name, resume and analysis marks, the round's
// score, and the actions its column offers.
import { memo, type DragEvent } from "react";
import { useLanguage } from "../../../i18n";
import { isHireDecision } from "./candidateRules";
import type { PipelineActions } from "./pipelineActions";
import type { PipelineCandidate, PipelineStage } from "./pipelineRecords";

export interface PipelineCardProps {
  row: PipelineCandidate;
  stage: PipelineStage;
  readOnly: boolean;
  mayExport: boolean;
  busy: boolean;
  actions: PipelineActions;
  onDragStart: (row: PipelineCandidate, event: DragEvent) => void;
  onDragEnd: () => void;
}

const mark = (done: boolean) => (done ? "✓" : "—");

// Memoised: a drag or a busy mark re-renders the board, and only the cards
// whose props changed need to follow.
export const PipelineCard = memo(function PipelineCard({
  row,
  stage,
  readOnly,
  mayExport,
  busy,
  actions,
  onDragStart,
  onDragEnd,
}: PipelineCardProps) {
  const { t, formatScoreOutOfFive, directionOfText } = useLanguage();
  const score = typeof row.overall_score === "number" ? ` · ${formatScoreOutOfFive(row.overall_score)}` : "";
  const reportLabel = stage === "pending_review" ? "Review" : stage === "completed" ? "Report" : null;

  return (
    <li
      className="quorel-pipeline-card"
      data-candidate-id={row.id}
      draggable={!readOnly}
      aria-busy={busy}
      onDragStart={readOnly ? undefined : (event) => onDragStart(row, event)}
      onDragEnd={readOnly ? undefined : onDragEnd}
    >
      <strong className="quorel-pre-wrap" dir={directionOfText(row.name)}>
        <bdi dir={directionOfText(row.name)}>{row.name}</bdi>
        {isHireDecision(row.decision) ? ` · ${t("hired")}` : ""}
      </strong>
      <span className="quorel-muted">
        📄 {mark(row.resume_uploaded)} · 🧠 {mark(row.analysis_complete)}
        {score}
      </span>
      <div className="quorel-pipeline-card__actions">
        <button type="button" onClick={() => actions.openProfile(row)}>
          Profile
        </button>
        {stage === "not_started" && !readOnly && (
          <button type="button" className="quorel-primary-btn" disabled={busy} onClick={() => void actions.startInterview(row)}>
            Start
          </button>
        )}
        {stage === "in_progress" && !readOnly && (
          <button type="button" className="quorel-primary-btn" disabled={busy} onClick={() => void actions.continueInterview(row)}>
            Continue
          </button>
        )}
        {reportLabel && row.report_available && (
          <button type="button" onClick={() => actions.openReport(row)}>
            {reportLabel}
          </button>
        )}
        {row.report_available && mayExport && (
          <button type="button" disabled={busy} onClick={() => void actions.exportPdf(row)}>
            PDF
          </button>
        )}
      </div>
    </li>
  );
});

// One candidate of the list: selection for comparison, status, stage, resume
// match, latest interview score and decision.
import { memo } from "react";
import { useLanguage } from "../../../i18n";
import type { Candidate } from "../../records";
import { decisionLabel } from "../../decisionLabel";
import { STAGES, stageOf } from "./candidateRules";
import { MATCH_HIGHLIGHT_FROM, cardDecision, decisionTone, latestInterviewScore, resumeMatch } from "./cardFacts";
import type { ComparisonScores, PipelineCandidate } from "./pipelineRecords";

export interface CandidateCardProps {
  row: PipelineCandidate;
  candidate: Candidate | undefined;
  comparison: ComparisonScores | undefined;
  selected: boolean;
  onToggleSelected: (candidateId: number) => void;
  onViewProfile: (row: PipelineCandidate) => void;
}

function StatusOf({ row }: { row: PipelineCandidate }) {
  const { t } = useLanguage();
  if (row.status.trim().toLowerCase() === "rejected") {
    return <span className="quorel-status-pill quorel-status-pill--rejected">{t("rejected")}</span>;
  }
  if (row.is_archived) return <span className="quorel-status-pill quorel-status-pill--closed">{t("archived")}</span>;
  return <span className="quorel-status-pill">{t("active")}</span>;
}

// Memoised: a selection, a drag or a busy mark re-renders the list, and only
// the cards whose props changed need to follow.
export const CandidateCard = memo(function CandidateCard({
  row,
  candidate,
  comparison,
  selected,
  onToggleSelected,
  onViewProfile,
}: CandidateCardProps) {
  const { t, formatPercent, directionOfText, formatScoreOutOfFive } = useLanguage();
  const score = latestInterviewScore(comparison);
  const match = resumeMatch(comparison, candidate);
  const decision = cardDecision(score, comparison, row.decision);
  const stageLabel = STAGES.find(({ stage }) => stage === stageOf(row))!.label;
  const rejected = row.status.trim().toLowerCase() === "rejected";

  return (
    <li className={`quorel-card quorel-candidate-card${rejected ? " quorel-candidate-card--rejected" : ""}`} data-candidate-id={row.id}>
      <div className="quorel-candidate-card__head">
        <input type="checkbox" checked={selected} onChange={() => onToggleSelected(row.id)} aria-label={`Select ${row.name} for comparison`} />
        <strong className="quorel-pre-wrap" dir={directionOfText(row.name)}>
          {row.name}
        </strong>
        <StatusOf row={row} />
      </div>
      <span className="quorel-muted quorel-pre-wrap" dir="auto">
        {row.email || "No email"}
      </span>
      <span className="quorel-muted">
        {t("pipelineStage")}: {t(stageLabel)}
      </span>
      <dl className="quorel-candidate-card__facts">
        <div>
          <dt>{t("resumeMatch")}</dt>
          <dd className={match >= MATCH_HIGHLIGHT_FROM ? "quorel-candidate-card__match--high" : undefined}>
            {match === 0 ? t("noData") : formatPercent(match)}
          </dd>
        </div>
        <div>
          <dt>{t("latestInterviewScore")}</dt>
          <dd>{score === null ? t("noData") : formatScoreOutOfFive(score)}</dd>
        </div>
        <div>
          <dt>{t("decision")}</dt>
          <dd>
            {score === null ? (
              t("noData")
            ) : (
              <span className="quorel-decision-pill" data-tone={decisionTone(decision)} dir="auto">
                {decisionLabel(decision, t)}
              </span>
            )}
          </dd>
        </div>
      </dl>
      <button type="button" className="quorel-outline-btn" onClick={() => onViewProfile(row)}>
        {t("viewProfile")}
      </button>
    </li>
  );
});

// The selected candidates of the shown role side by side: score and decision.
import { useLanguage } from "../../../i18n";
import { decisionLabel } from "../../decisionLabel";
import { STAGES, stageOf } from "./candidateRules";
import type { PipelineCandidate } from "./pipelineRecords";

export function QuickCompareStrip({ rows }: { rows: readonly PipelineCandidate[] }) {
  const { t, formatScoreOutOfFive, directionOfText } = useLanguage();
  return (
    <ul className="quorel-quick-compare" aria-label={t("compareCandidates")}>
      {rows.map((row) => {
        const score = typeof row.overall_score === "number" ? formatScoreOutOfFive(row.overall_score) : t("noData");
        const verdict = row.decision
          ? decisionLabel(row.decision, t)
          : t(STAGES.find(({ stage }) => stage === stageOf(row))!.label);
        return (
          <li key={row.id} className="quorel-card quorel-quick-compare__entry">
            <strong className="quorel-pre-wrap" dir={directionOfText(row.name)}>
              {row.name}
            </strong>
            <span className="quorel-pre-wrap" dir="auto">
              {t("score")}: {score} · {verdict}
            </span>
          </li>
        );
      })}
    </ul>
  );
}

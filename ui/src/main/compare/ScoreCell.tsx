// One rubric score of the comparison table: a dot in the score colour and the
// value to one decimal, or the no-data mark when there is no evidence.
import { useLanguage } from "../../i18n";

export function scoreClass(score: number): string {
  return score >= 3 ? "quorel-score--strong" : "quorel-score--weak";
}

/** One decimal, a whole value without one: 4 → "4", 3.75 → "3.8". */
export function shortScore(score: number): string {
  return String(Number(score.toFixed(1)));
}

export function ScoreCell({ score }: { score: number }) {
  const { t, formatNumber } = useLanguage();
  if (!(score > 0)) return <span className="quorel-muted">{t("noData")}</span>;
  return (
    <span className={`quorel-score ${scoreClass(score)}`}>
      <span className="quorel-score__dot" aria-hidden="true" />
      {formatNumber(shortScore(score))}
    </span>
  );
}

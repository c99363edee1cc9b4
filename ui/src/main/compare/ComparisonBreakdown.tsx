// Every scored question of one candidate, round by round, with the weights
// behind the final score and the core's rationale for the decision.
import { EnglishText, useLanguage, WrittenLines } from "../../i18n";
import { readStoredTime, formatStoredDate } from "../../time/storedTime";
import type { ComparisonRow, ComparisonSession } from "./comparisonRow";
import { rubricValue } from "./comparisonRow";
import { scoreClass } from "./ScoreCell";

const WEIGHTS = [
  ["technical", 30],
  ["communication", 20],
  ["cultureFit", 15],
  ["leadership", 15],
  ["problemSolving", 20],
] as const;

const spaced = (text: string | undefined) => (text ?? "").replace(/_/g, " ");

function SessionCard({ session }: { session: ComparisonSession }) {
  const { t, lang, formatNumber, directionOfText } = useLanguage();
  const date = readStoredTime(session.date) ? formatStoredDate(session.date, lang) : "Date unavailable";
  const scores = session.scores ?? [];
  return (
    <article className="quorel-compare-round">
      <h4>
        {t("round")} {formatNumber(session.session_number ?? "")} <bdi>({spaced(session.session_type) || "Interview"})</bdi>
      </h4>
      <p className="quorel-muted">
        {date} · <bdi>{spaced(session.status)}</bdi>
      </p>
      {scores.length === 0 ? (
        <p className="quorel-muted">
          <EnglishText>No rubric scores in this round.</EnglishText>
        </p>
      ) : (
        <ul className="quorel-compare-round__scores">
          {scores.map((score, index) => (
            <li key={score.id ?? index}>
              {/* One reading order for the whole line, taken from the question. */}
              <span className="quorel-pre-wrap" dir={directionOfText(score.question_text)}>
                “{score.question_text}” — {score.category}:{" "}
                <span className={scoreClass(score.score ?? 0)}>
                  {formatNumber(score.score ?? "")}/{formatNumber(5)}
                </span>
              </span>
              {score.rationale ? (
                <em className="quorel-pre-wrap quorel-muted">
                  <WrittenLines text={score.rationale} />
                </em>
              ) : null}
            </li>
          ))}
        </ul>
      )}
    </article>
  );
}

export function ComparisonBreakdown({ row }: { row: ComparisonRow }) {
  const { t, formatPercent, formatScoreOutOfFive, directionOfText } = useLanguage();
  const weights = WEIGHTS.map(([key, weight]) => `${t(key)} ${formatPercent(weight)}`).join(" · ");
  return (
    <div className="quorel-compare-breakdown">
      <div className="quorel-compare-breakdown__rounds">
        {(row.sessions ?? []).map((session, index) => (
          <SessionCard key={session.session_id ?? index} session={session} />
        ))}
      </div>
      <p className="quorel-muted">
        {t("finalScore")}: {formatScoreOutOfFive(rubricValue(row, "final_score"))} · {weights}.{" "}
        <bdi>Missing categories are excluded and remaining weights are normalized.</bdi>
      </p>
      {row.decision_rationale ? (
        <p className="quorel-pre-wrap" dir={directionOfText(row.decision_rationale)}>
          <em>“{row.decision_rationale}”</em>
        </p>
      ) : null}
    </div>
  );
}

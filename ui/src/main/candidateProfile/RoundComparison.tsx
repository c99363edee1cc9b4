// The selected rounds side by side, with the AI's reading of them.
import { EnglishText, useLanguage, WrittenLines } from "../../i18n";
import { roundScore } from "./profileFacts";
import { profileDecisionLabel, sessionTypeLabel } from "./profileLabels";
import type { ProfileSession } from "./profileRecords";
import type { RoundComparisonState } from "./useRoundComparison";

export function RoundComparison({ sessions, comparison }: { sessions: readonly ProfileSession[]; comparison: RoundComparisonState }) {
  const { t, formatNumber, formatScore } = useLanguage();
  const rounds = sessions.filter((session) => comparison.selected.includes(session.id));
  if (rounds.length < 2) return null;
  return (
    <section className="quorel-round-comparison" aria-label="Round comparison">
      <h3 className="quorel-cprofile-title">
        {t("session")} · {t("candidateComparison")}
      </h3>
      <div className="quorel-round-comparison__grid" style={{ gridTemplateColumns: `repeat(${Math.min(rounds.length, 3)}, minmax(180px, 1fr))` }}>
        {rounds.map((session) => {
          const score = roundScore(session);
          return (
            <div key={session.id} className="quorel-round-comparison__card">
              <strong>
                {t("round")} {formatNumber(session.session_number)}
              </strong>
              <span className="quorel-round-comparison__score">{score === null ? "—" : formatScore(score)}</span>
              <span className="quorel-muted">
                {sessionTypeLabel(session.session_type, t, "interview")} · {profileDecisionLabel(session.decision, t)}
              </span>
              <p className="quorel-pre-wrap">
                <WrittenLines text={session.ai_summary_text || "No summary."} />
              </p>
            </div>
          );
        })}
      </div>
      <p className="quorel-pre-wrap">
        {/* The AI's insight in its own direction, inside the English line that names it. */}
        <EnglishText>
          AI insight: {comparison.comparing ? "Comparing sessions…" : <WrittenLines text={comparison.insight} />}
        </EnglishText>
      </p>
    </section>
  );
}

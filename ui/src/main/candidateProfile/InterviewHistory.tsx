// The interview history: the rounds as a timeline, their comparison, the
// final decision and every user's own input.
import type { ReactNode } from "react";
import { EnglishText, useLanguage } from "../../i18n";
import type { UserProfile } from "../../types";
import { FinalDecisionBlock, YourInput } from "./FinalDecision";
import type { ProfileActions } from "./profileActions";
import type { CandidateProfilePayload } from "./profileRecords";
import { RoundComparison } from "./RoundComparison";
import { RoundEntry } from "./RoundEntry";
import type { RoundComparisonState } from "./useRoundComparison";

export interface InterviewHistoryProps {
  payload: CandidateProfilePayload;
  profile: UserProfile;
  actions: ProfileActions;
  comparison: RoundComparisonState;
  busy: boolean;
  readOnly: boolean;
  startLocked: boolean;
  onStart: () => void;
  /** The multi-round report's button and dialogs, shown once the candidate has a round. */
  fullReport: ReactNode;
}

export function InterviewHistory(props: InterviewHistoryProps) {
  const { payload, profile, actions, comparison, busy, readOnly, startLocked, onStart, fullReport } = props;
  const { t, formatNumber } = useLanguage();
  const { sessions } = payload;
  const startButton = (
    <button type="button" disabled={startLocked} onClick={onStart}>
      <EnglishText>+ Start New Round</EnglishText>
    </button>
  );

  return (
    <section className="quorel-card quorel-cprofile-card" aria-label={t("interviewHistory")}>
      <div className="quorel-cprofile-section-head">
        <h3 className="quorel-cprofile-title">
          {t("interviewHistory")} · {formatNumber(sessions.length)}
        </h3>
        {startButton}
      </div>
      {sessions.length === 0 ? (
        <p className="quorel-muted">
          <EnglishText>No interview sessions yet.</EnglishText>
        </p>
      ) : (
        <ol className="quorel-round-timeline">
          {sessions.map((session) => (
            <RoundEntry
              key={session.id}
              session={session}
              profile={profile}
              actions={actions}
              busy={busy}
              readOnly={readOnly}
              startLocked={startLocked}
              selected={comparison.selected.includes(session.id)}
              onToggleSelected={() => comparison.toggle(session.id)}
              onStart={onStart}
            />
          ))}
        </ol>
      )}
      {sessions.length > 0 && fullReport}
      <RoundComparison sessions={sessions} comparison={comparison} />
      <FinalDecisionBlock payload={payload} profile={profile} actions={actions} busy={busy} />
      <YourInput actions={actions} busy={busy} />
      <div className="quorel-row-actions">{startButton}</div>
    </section>
  );
}

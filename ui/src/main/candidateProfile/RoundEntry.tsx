// One round of the interview history: its state, who ran it, its score and
// decision, the AI summary, and what may be done with it.
import { useLanguage, WrittenLines } from "../../i18n";
import { hasPermission } from "../../permissions";
import { formatStoredDate } from "../../time/storedTime";
import type { UserProfile } from "../../types";
import type { ProfileActions } from "./profileActions";
import { roundScore, roundState, runsRound } from "./profileFacts";
import { decisionColour, NEUTRAL_COLOUR, profileDecisionLabel, sessionTypeLabel } from "./profileLabels";
import type { ProfileSession } from "./profileRecords";

const DOT_COLOURS = { completed: "#48bb78", archived: "#666", "in-progress": "#4299e1" } as const;

export interface RoundEntryProps {
  session: ProfileSession;
  profile: UserProfile;
  actions: ProfileActions;
  busy: boolean;
  readOnly: boolean;
  startLocked: boolean;
  selected: boolean;
  onToggleSelected: () => void;
  onStart: () => void;
}

export function RoundEntry(props: RoundEntryProps) {
  const { session, profile, actions, busy, readOnly, startLocked, selected, onToggleSelected, onStart } = props;
  const { t, lang, formatNumber, formatScoreOutOfFive } = useLanguage();
  const state = roundState(session);
  const score = roundScore(session);
  const decision = (session.decision ?? "").trim();
  const runs = runsRound(session, profile);
  const mayArchive = hasPermission(profile.role, "archive_candidate");
  const when =
    state === "archived" ? t("archived") : state === "completed" ? formatStoredDate(session.completed_at, lang) : t("inProgress");

  const interviewerType = (session.interviewer_type || "interviewer").replace(/_/g, " ");
  // What follows the interviewer, each after " · ".
  const details: string[] = [];
  if (session.interviewer_id === profile.id) details.push(t("you"));
  details.push(sessionTypeLabel(session.session_type, t));
  const minutes = Number(session.duration_minutes) || 0;
  if (minutes > 0) details.push(`${formatNumber(Math.round(minutes))} ${t("duration")}`);

  const showsVerdict = state !== "archived" && (state === "completed" || decision !== "" || score !== null);
  const scoreColour = score === null ? NEUTRAL_COLOUR : score >= 3 ? "var(--quorel-accent)" : "var(--quorel-active)";

  return (
    <li className={`quorel-round quorel-round--${state}`} data-session={session.id}>
      <span className="quorel-round__dot" style={{ background: DOT_COLOURS[state] }} aria-hidden="true" />
      <div className="quorel-round__body">
        <div className="quorel-round__title">
          <input
            type="checkbox"
            aria-label={`Select session ${session.session_number} for comparison`}
            disabled={state !== "completed"}
            checked={selected}
            onChange={onToggleSelected}
          />
          <strong>
            {t("round")} {formatNumber(session.session_number)} — {when}
          </strong>
        </div>
        <p className="quorel-muted quorel-pre-wrap">
          {t("interviewer")}: <WrittenLines text={session.interviewer_name || t("noData")} /> ({interviewerType})
          {details.map((detail) => ` · ${detail}`).join("")}
        </p>
        {showsVerdict && (
          <p className="quorel-round__verdict">
            <span className="quorel-cprofile-chip" style={{ color: scoreColour }}>
              {t("score")} {score === null ? "—" : formatScoreOutOfFive(score)}
            </span>
            <span className="quorel-cprofile-chip" style={{ color: decisionColour(decision) }}>
              {profileDecisionLabel(decision, t)}
            </span>
          </p>
        )}
        {session.ai_summary_text && (
          <p className="quorel-pre-wrap">
            <WrittenLines text={session.ai_summary_text} />
          </p>
        )}
        <div className="quorel-row-actions">
          {state === "completed" && (
            <>
              <button type="button" onClick={() => actions.viewReport(session)}>
                {t("viewReport")}
              </button>
              <button type="button" disabled={startLocked} onClick={onStart}>
                {t("startInterview")}
              </button>
              {mayArchive && (
                <button type="button" disabled={busy} onClick={() => void actions.setRoundArchived(session, true)}>
                  {t("archive")}
                </button>
              )}
            </>
          )}
          {state === "archived" && mayArchive && (
            <button type="button" disabled={busy} onClick={() => void actions.setRoundArchived(session, false)}>
              {t("unarchive")}
            </button>
          )}
          {state === "in-progress" && (
            <>
              <button type="button" disabled={busy || readOnly || !runs} onClick={() => void actions.resumeRound(session)}>
                {t("resumeAction")}
              </button>
              {runs && (
                <button
                  type="button"
                  className="quorel-cprofile-btn--active"
                  disabled={busy || readOnly}
                  onClick={() => void actions.endRound(session)}
                >
                  {t("endSession")}
                </button>
              )}
            </>
          )}
        </div>
      </div>
    </li>
  );
}

// The dialog that starts the candidate's next round and hands it to the overlay.
import { EnglishText, useLanguage } from "../../i18n";
import { ModalDialog } from "../../shell/ModalDialog";
import { TextInput } from "../../forms/TextField";
import { ROUND_LENGTHS, roundLength, type StartRoundFields } from "./profileFacts";
import { sessionTypeLabel } from "./profileLabels";
import type { ProfileSession } from "./profileRecords";

const SESSION_TYPES = ["screening", "technical", "culture", "final", "custom"] as const;

export interface StartRoundDialogProps {
  fields: StartRoundFields;
  onChange: (fields: StartRoundFields) => void;
  sessions: readonly ProfileSession[];
  roundNumber: number;
  busy: boolean;
  /** Why the round did not start. */
  error: string | null;
  onStart: () => void;
  onClose: () => void;
}

export function StartRoundDialog({
  fields,
  onChange,
  sessions,
  roundNumber,
  busy,
  error,
  onStart,
  onClose,
}: StartRoundDialogProps) {
  const { t, formatNumber, formatList } = useLanguage();
  const change = (part: Partial<StartRoundFields>) => onChange({ ...fields, ...part });
  const round = (number: number) => `${t("round")} ${formatNumber(number)}`;
  const previous =
    sessions.length === 0 ? (
      <EnglishText>This will be the candidate's first interview round.</EnglishText>
    ) : (
      <>
        <EnglishText>Previous sessions:</EnglishText>{" "}
        {formatList(sessions.map((session) => `${round(session.session_number)} (${sessionTypeLabel(session.session_type, t)})`))}
      </>
    );
  const close = () => {
    if (!busy) onClose();
  };

  return (
    <ModalDialog
      title={round(roundNumber)}
      subtitle="Choose an organizational label for this round."
      closeText="Close"
      onClose={close}
      error={error}
      cardClassName="quorel-dialog quorel-start-round"
    >
      <p className="quorel-muted">{previous}</p>
      <div className="quorel-start-round__fields">
        <label>
          <span>Session type (optional)</span>
          <select value={fields.sessionType} onChange={(e) => change({ sessionType: e.target.value })}>
            {SESSION_TYPES.map((type) => (
              <option key={type} value={type}>
                {sessionTypeLabel(type, t)}
              </option>
            ))}
          </select>
          <small className="quorel-muted">Organizational label for this round (screening, technical, etc).</small>
        </label>
        <label>
          <span>Interviewer</span>
          <TextInput value={fields.interviewer} onChange={(e) => change({ interviewer: e.target.value })} />
        </label>
        <label>
          <span>Interview length</span>
          <select
            value={fields.lengthMinutes}
            onChange={(e) => change({ lengthMinutes: roundLength(Number(e.target.value)) })}
          >
            {ROUND_LENGTHS.map((minutes) => (
              <option key={minutes} value={minutes}>
                {minutes} minutes
              </option>
            ))}
          </select>
          <small className="quorel-muted">AI paces greeting → core → closing to this budget.</small>
        </label>
        <label>
          <span>Suggestion language</span>
          <select
            value={fields.suggestionLanguage}
            onChange={(e) => change({ suggestionLanguage: e.target.value === "ar" ? "ar" : "en" })}
          >
            <option value="en">English</option>
            <option value="ar">Arabic</option>
          </select>
          <small className="quorel-muted">
            AI question cards appear in this language only. Live conversation can still be mixed.
          </small>
        </label>
      </div>
      <div className="quorel-row-actions">
        <button type="button" disabled={busy} onClick={onStart}>
          {busy ? t("loading") : `${t("startInterview")} · ${round(roundNumber)}`}
        </button>
      </div>
    </ModalDialog>
  );
}

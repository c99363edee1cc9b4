// The final decision block and every user's own input on the candidate.
import { useState } from "react";
import { TextArea, TextInput } from "../../forms/TextField";
import { EnglishText, useLanguage } from "../../i18n";
import { hasPermission } from "../../permissions";
import type { UserProfile } from "../../types";
import type { FinalDecision as Decision, ProfileActions } from "./profileActions";
import { hireTally } from "./profileFacts";
import { profileDecisionLabel } from "./profileLabels";
import type { CandidateProfilePayload } from "./profileRecords";

const INPUT_DECISIONS = [
  ["Strong Yes", "strongHire"],
  ["Yes", "hire"],
  ["No", "no"],
  ["Strong No", "strongNo"],
] as const;

export interface FinalDecisionProps {
  payload: CandidateProfilePayload;
  profile: UserProfile;
  actions: ProfileActions;
  busy: boolean;
}

export function FinalDecisionBlock({ payload, profile, actions, busy }: FinalDecisionProps) {
  const { t, formatNumber } = useLanguage();
  const { hires, rounds } = hireTally(payload.sessions);
  const decide = (decision: Decision) => void actions.decide(decision);
  return (
    <section className="quorel-cprofile-block" aria-label="Final Decision">
      <h3 className="quorel-cprofile-title">Final Decision</h3>
      <p className="quorel-cprofile-english-line">
        {formatNumber(hires)} of {formatNumber(rounds)} rounds recommend hire · Current:{" "}
        {profileDecisionLabel(payload.candidate.final_decision, t)}
      </p>
      {hasPermission(profile.role, "final_decision") ? (
        <div className="quorel-row-actions">
          <button type="button" disabled={busy} onClick={() => decide("hire")}>
            {t("hire")}
          </button>
          <button type="button" className="quorel-cprofile-btn--active" disabled={busy} onClick={() => decide("reject")}>
            {t("reject")}
          </button>
          <button type="button" disabled={busy} onClick={() => decide("more_info")}>
            More Info
          </button>
        </div>
      ) : (
        <p className="quorel-muted">
          <EnglishText>Final decision is restricted to hiring managers and admins.</EnglishText>
        </p>
      )}
    </section>
  );
}

export function YourInput({ actions, busy }: { actions: ProfileActions; busy: boolean }) {
  const { t, formatNumber } = useLanguage();
  const [score, setScore] = useState("");
  const [decision, setDecision] = useState("Yes");
  const [notes, setNotes] = useState("");
  return (
    <section className="quorel-cprofile-block" aria-label="Your Input">
      <h3 className="quorel-cprofile-title">Your Input</h3>
      <div className="quorel-your-input quorel-control-row">
        <TextInput
          type="number"
          min={0}
          max={5}
          step={0.1}
          aria-label={t("score")}
          placeholder={`${t("score")} / ${formatNumber(5)}`}
          value={score}
          onChange={(e) => setScore(e.target.value)}
        />
        <select aria-label={t("decision")} value={decision} onChange={(e) => setDecision(e.target.value)}>
          {INPUT_DECISIONS.map(([value, key]) => (
            <option key={value} value={value}>
              {t(key)}
            </option>
          ))}
        </select>
        <TextArea aria-label={t("notes")} placeholder={t("notes")} rows={2} value={notes} onChange={(e) => setNotes(e.target.value)} />
        <button type="button" disabled={busy} onClick={() => void actions.submitInput(score, decision, notes)}>
          Submit
        </button>
      </div>
    </section>
  );
}

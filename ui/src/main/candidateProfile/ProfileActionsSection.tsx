// The candidate-level actions: start, follow-up, move, export and the rejection e-mail.
import { useState } from "react";
import { TextInput } from "../../forms/TextField";
import { useLanguage } from "../../i18n";
import { hasPermission } from "../../permissions";
import type { UserProfile } from "../../types";
import type { Role } from "../records";
import type { ProfileActions } from "./profileActions";

export interface ProfileActionsSectionProps {
  profile: UserProfile;
  actions: ProfileActions;
  moveTargets: readonly Role[];
  initialFollowUp: string;
  busy: boolean;
  readOnly: boolean;
  editLocked: boolean;
  startLocked: boolean;
  onStart: () => void;
}

export function ProfileActionsSection(props: ProfileActionsSectionProps) {
  const { profile, actions, moveTargets, initialFollowUp, busy, readOnly, editLocked, startLocked, onStart } = props;
  const { t, directionOfText } = useLanguage();
  const [followUpOpen, setFollowUpOpen] = useState(false);
  const [followUp, setFollowUp] = useState(initialFollowUp);
  const [moveOpen, setMoveOpen] = useState(false);
  const [moveTarget, setMoveTarget] = useState("");

  const saveFollowUp = async () => {
    if (await actions.saveFollowUp(followUp)) setFollowUpOpen(false);
  };

  return (
    <section className="quorel-card quorel-cprofile-card">
      <h3 className="quorel-cprofile-title">Actions</h3>
      <div className="quorel-row-actions quorel-cprofile-buttons">
        <button type="button" disabled={startLocked} onClick={onStart}>
          {t("startInterview")}
        </button>
        <button type="button" disabled={editLocked} onClick={() => setFollowUpOpen((open) => !open)}>
          {t("scheduleFollowUp")}
        </button>
        <button type="button" disabled={editLocked} onClick={() => setMoveOpen((open) => !open)}>
          {t("moveToAnotherRole")}
        </button>
        {hasPermission(profile.role, "export_reports") && (
          <button type="button" disabled={busy} onClick={() => void actions.exportProfile()}>
            {t("exportProfile")}
          </button>
        )}
        {hasPermission(profile.role, "final_decision") && (
          <button type="button" className="quorel-cprofile-btn--active" disabled={busy || readOnly} onClick={() => void actions.sendRejectionEmail()}>
            Send Rejection Email
          </button>
        )}
      </div>
      {followUpOpen && (
        <div className="quorel-row-actions">
          <TextInput type="datetime-local" aria-label={t("scheduleFollowUp")} value={followUp} onChange={(e) => setFollowUp(e.target.value)} />
          <button type="button" disabled={busy} onClick={() => void saveFollowUp()}>
            Save Follow-up
          </button>
        </div>
      )}
      {moveOpen && (
        <div className="quorel-row-actions">
          <select aria-label={t("moveToAnotherRole")} value={moveTarget} onChange={(e) => setMoveTarget(e.target.value)}>
            <option value="">Select role…</option>
            {moveTargets.map((role) => (
              <option key={role.id} value={role.id} dir={directionOfText(role.title)}>
                {role.title}
              </option>
            ))}
          </select>
          <button type="button" disabled={busy || moveTarget === ""} onClick={() => void actions.moveTo(Number(moveTarget))}>
            Move Candidate
          </button>
        </div>
      )}
    </section>
  );
}

// The main window's page for one candidate of one role: header, resume and
// analysis, interview history, notes and actions, and the start round dialog.
import { useState } from "react";
import { EnglishText, useLanguage } from "../../i18n";
import { TextArea } from "../../forms/TextField";
import { useConfirmation } from "../../shell/confirmation/useConfirmation";
import type { UserProfile } from "../../types";
import type { MainShellState } from "../useMainShell";
import type { ProfileTarget } from "../routes";
import { AnalysisPanel } from "./AnalysisPanel";
import { FullReport } from "./fullReport/FullReport";
import { InterviewHistory } from "./InterviewHistory";
import { profileActions } from "./profileActions";
import { ProfileActionsSection } from "./ProfileActionsSection";
import {
  hasLiveRound,
  isEditLocked,
  isReadOnly,
  latestRound,
  nextRoundNumber,
  startRoundDefaults,
  type StartRoundFields,
} from "./profileFacts";
import { ProfileHeader } from "./ProfileHeader";
import { ProfileNotes } from "./ProfileNotes";
import { ResumePanel } from "./ResumePanel";
import { StartRoundDialog } from "./StartRoundDialog";
import { useCandidateProfile } from "./useCandidateProfile";
import { useRoundComparison } from "./useRoundComparison";
import "./candidate-profile.css";

export interface CandidateProfileViewProps {
  target: ProfileTarget;
  shell: MainShellState;
  profile: UserProfile;
}

export function CandidateProfileView({ target, shell, profile }: CandidateProfileViewProps) {
  const { t } = useLanguage();
  const state = useCandidateProfile(target, shell);
  const { confirm } = useConfirmation();
  const comparison = useRoundComparison();
  const [startFields, setStartFields] = useState<StartRoundFields | null>(null);
  const [startError, setStartError] = useState<string | null>(null);
  const [rejectionReason, setRejectionReason] = useState("");
  const { payload, busy } = state;

  if (state.loading) {
    return (
      <section className="quorel-view quorel-cprofile-view" data-view="profile">
        <p>{t("loading")}</p>
      </section>
    );
  }
  if (!payload) {
    return (
      <section className="quorel-view quorel-cprofile-view" data-view="profile">
        {shell.error === null && <p>Profile not found</p>}
      </section>
    );
  }

  const { candidate, sessions } = payload;
  const readOnly = isReadOnly(payload);
  const editLocked = isEditLocked(payload, profile);
  const startLocked = busy || readOnly || hasLiveRound(sessions);
  const actions = profileActions(state, payload, shell.setError, confirm);
  const openStart = () => {
    shell.setError(null);
    setStartError(null);
    setStartFields(startRoundDefaults(candidate, sessions, profile));
  };
  const start = async () => {
    if (startFields && (await actions.startRound(startFields, setStartError))) {
      setStartFields(null);
      await state.load();
    }
  };
  // A round that is archived or restored leaves the comparison.
  const historyActions = {
    ...actions,
    setRoundArchived: async (...args: Parameters<typeof actions.setRoundArchived>) => {
      comparison.drop(args[0].id);
      await actions.setRoundArchived(...args);
    },
  };

  return (
    <div className="quorel-view quorel-cprofile-view" data-view="profile">
      {readOnly && (
        <p className="quorel-cprofile-banner" role="note">
          <EnglishText>This candidate belongs to a closed or deleted role and is read-only.</EnglishText>
        </p>
      )}
      {candidate.status === "rejected" && (
        <div className="quorel-cprofile-banner quorel-cprofile-rejected">
          <p>This candidate was rejected</p>
          <TextArea
            rows={2}
            aria-label="Rejection reason"
            placeholder="Rejection reason (optional — not saved yet)"
            value={rejectionReason}
            onChange={(e) => setRejectionReason(e.target.value)}
          />
        </div>
      )}
      <ProfileHeader
        payload={payload}
        profile={profile}
        actions={actions}
        busy={busy}
        readOnly={readOnly}
        editLocked={editLocked}
        startLocked={startLocked}
        onStart={openStart}
      />
      <ResumePanel candidate={candidate} actions={actions} />
      <AnalysisPanel candidate={candidate} profile={profile} state={state} setError={shell.setError} />
      <InterviewHistory
        payload={payload}
        profile={profile}
        actions={historyActions}
        comparison={comparison}
        busy={busy}
        readOnly={readOnly}
        startLocked={startLocked}
        onStart={openStart}
        fullReport={<FullReport candidateId={state.candidateId} profile={profile} setError={shell.setError} toast={state.toast} />}
      />
      <ProfileNotes initial={candidate.manager_notes ?? ""} actions={actions} busy={busy} locked={editLocked} />
      <ProfileActionsSection
        profile={profile}
        actions={actions}
        moveTargets={state.moveTargets}
        initialFollowUp={latestRound(sessions)?.follow_up_at ?? ""}
        busy={busy}
        readOnly={readOnly}
        editLocked={editLocked}
        startLocked={startLocked}
        onStart={openStart}
      />
      {startFields && (
        <StartRoundDialog
          fields={startFields}
          onChange={setStartFields}
          sessions={sessions}
          roundNumber={nextRoundNumber(sessions)}
          busy={busy}
          error={startError}
          onStart={() => void start()}
          onClose={() => setStartFields(null)}
        />
      )}
    </div>
  );
}

// The profile's header: name and e-mail (or their fields while editing), the
// candidate's status and stage, and the candidate-level buttons.
import { useState } from "react";
import { TextInput } from "../../forms/TextField";
import { useLanguage, WrittenLines } from "../../i18n";
import { hasPermission } from "../../permissions";
import type { UserProfile } from "../../types";
import type { ProfileActions } from "./profileActions";
import { candidateStatusKey } from "./profileFacts";
import { pipelineStageLabel } from "./profileLabels";
import type { CandidateProfilePayload } from "./profileRecords";

export interface ProfileHeaderProps {
  payload: CandidateProfilePayload;
  profile: UserProfile;
  actions: ProfileActions;
  busy: boolean;
  readOnly: boolean;
  editLocked: boolean;
  startLocked: boolean;
  onStart: () => void;
}

function statusPillClass(archived: boolean, rejected: boolean): string {
  if (archived) return "quorel-status-pill quorel-status-pill--closed";
  if (rejected) return "quorel-status-pill quorel-status-pill--rejected";
  return "quorel-status-pill";
}

export function ProfileHeader(props: ProfileHeaderProps) {
  const { payload, profile, actions, busy, readOnly, editLocked, startLocked, onStart } = props;
  const { candidate, sessions } = payload;
  const { t } = useLanguage();
  const [editing, setEditing] = useState(false);
  const [name, setName] = useState(candidate.name);
  const [email, setEmail] = useState(candidate.email ?? "");
  const rejected = candidate.status === "rejected";
  const stage = candidate.pipeline_stage ?? "";
  const mayArchive = hasPermission(profile.role, "archive_candidate");

  const save = async () => {
    if (await actions.saveProfile(name, email)) setEditing(false);
  };

  return (
    <section className="quorel-card quorel-cprofile-card quorel-cprofile-header">
      <div className="quorel-cprofile-header__facts">
        {editing ? (
          <div className="quorel-cprofile-header__fields">
            <TextInput aria-label="Name" placeholder="Name" value={name} onChange={(e) => setName(e.target.value)} />
            <TextInput aria-label={t("email")} placeholder={t("email")} value={email} onChange={(e) => setEmail(e.target.value)} />
          </div>
        ) : (
          <>
            <h2 className="quorel-cprofile-header__name quorel-pre-wrap">
              <WrittenLines text={candidate.name} />
            </h2>
            <p className="quorel-muted quorel-pre-wrap">{candidate.email || "No email"}</p>
          </>
        )}
        <p className="quorel-cprofile-header__status">
          <span>{t("candidateStatus")}</span>
          <span className={statusPillClass(Boolean(candidate.is_archived), rejected)}>
            {t(candidateStatusKey(candidate, sessions))}
          </span>
        </p>
        {stage !== "" && stage !== "deleted" && (
          <p className="quorel-muted">
            {t("pipelineStage")}: {pipelineStageLabel(stage, t)}
          </p>
        )}
      </div>
      <div className="quorel-row-actions quorel-cprofile-buttons">
        <button type="button" disabled={startLocked} onClick={onStart}>
          {t("startInterview")}
        </button>
        {mayArchive && (
          <>
            <button type="button" className="quorel-cprofile-btn--active" disabled={busy || readOnly} onClick={() => void actions.toggleRejected()}>
              {rejected ? t("unreject") : t("reject")}
            </button>
            <button type="button" disabled={busy || readOnly} onClick={() => void actions.toggleArchived()}>
              {candidate.is_archived ? t("unarchive") : t("archive")}
            </button>
          </>
        )}
        {editing ? (
          <>
            <button type="button" disabled={busy} onClick={() => void save()}>
              {t("save")}
            </button>
            <button type="button" onClick={() => setEditing(false)}>
              {t("cancel")}
            </button>
          </>
        ) : (
          <button
            type="button"
            disabled={editLocked}
            onClick={() => {
              setName(candidate.name);
              setEmail(candidate.email ?? "");
              setEditing(true);
            }}
          >
            Edit
          </button>
        )}
      </div>
    </section>
  );
}

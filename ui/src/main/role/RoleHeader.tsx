// The top of the role view: what the role is, its lifecycle status with the
// select that changes it, and the role-wide actions.
import { EnglishText, useLanguage } from "../../i18n";
import { hasPermission } from "../../permissions";
import { profileLabel, readRoleProfile } from "../../roles/roleProfile";
import { useConfirmation } from "../../shell/confirmation/useConfirmation";
import type { UserProfile } from "../../types";
import type { Role } from "../records";
import { changeRoleLifecycle } from "../roleLifecycle";
import { roleStatusLabel, StatusPill } from "../StatusPill";
import type { MainShellState } from "../useMainShell";
import { isEditable, languageLabel } from "./roleFacts";
import type { RoleActions } from "./roleActions";

const LIFECYCLE_STATUSES = ["active", "closing_soon", "closed"];

export interface RoleHeaderProps {
  role: Role;
  shell: MainShellState;
  profile: UserProfile;
  actions: RoleActions;
}

export function RoleHeader({ role, shell, profile, actions }: RoleHeaderProps) {
  const { t, directionOfText } = useLanguage();
  const confirmation = useConfirmation();
  const { roleView } = shell;
  const editable = isEditable(role, profile.role);
  const roleProfile = readRoleProfile(role.role_profile_json);
  const canEdit = hasPermission(profile.role, "edit_roles");

  return (
    <header className="quorel-role-header">
      <div className="quorel-role-header__facts">
        <h2 className="quorel-pre-wrap" dir={directionOfText(role.title)}>
          {role.title}
        </h2>
        <p className="quorel-muted">
          <span dir={directionOfText(role.seniority)}>{role.seniority}</span> · {languageLabel(shell.roleLanguage)}
        </p>
        <div className="quorel-role-header__status">
          {roleProfile && (
            <span className="quorel-chip">
              {profileLabel(roleProfile.role_category)} · {profileLabel(roleProfile.question_complexity)}
            </span>
          )}
          <StatusPill status={role.status} />
          {canEdit && (
            <select
              aria-label="Role status"
              value={role.status}
              disabled={role.status === "deleted"}
              onChange={(event) => void changeRoleLifecycle(shell, confirmation, role, event.target.value)}
            >
              {!LIFECYCLE_STATUSES.includes(role.status) && (
                <option value={role.status} disabled>
                  {roleStatusLabel(role.status, t)}
                </option>
              )}
              {LIFECYCLE_STATUSES.map((status) => (
                <option key={status} value={status}>
                  {roleStatusLabel(status, t)}
                </option>
              ))}
            </select>
          )}
        </div>
      </div>
      <div className="quorel-row-actions quorel-role-header__actions">
        <button type="button" disabled={roleView.comparisonLoading} onClick={() => void actions.loadComparison()}>
          {roleView.comparisonLoading ? t("loading") : `📊 ${t("compareCandidates")}`}
        </button>
        <button type="button" disabled={!editable} onClick={() => roleView.setEditorOpen((open) => !open)}>
          {roleView.editorOpen ? "Close Editor" : t("editRole")}
        </button>
        <button type="button" disabled={shell.busy || !editable} onClick={() => void actions.generateQuestions()}>
          <EnglishText>{shell.busy ? "Generating…" : "Generate Questions"}</EnglishText>
        </button>
        {hasPermission(profile.role, "delete_roles") && role.status !== "deleted" && (
          <button type="button" className="quorel-danger-btn" onClick={() => void actions.deleteRole()}>
            {t("deleteRole")}
          </button>
        )}
      </div>
    </header>
  );
}

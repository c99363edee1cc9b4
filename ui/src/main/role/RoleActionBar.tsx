// The role's actions below its figures, each shown only to those allowed to
// take it, and the notice that says what the role's status still allows.
import { useLanguage } from "../../i18n";
import { hasPermission } from "../../permissions";
import { useConfirmation } from "../../shell/confirmation/useConfirmation";
import type { UserProfile } from "../../types";
import type { Role } from "../records";
import { changeRoleLifecycle } from "../roleLifecycle";
import type { MainShellState } from "../useMainShell";
import { isReadOnly } from "./roleFacts";
import type { RoleActions } from "./roleActions";

export interface RoleActionBarProps {
  role: Role;
  shell: MainShellState;
  profile: UserProfile;
  actions: RoleActions;
}

export function RoleActionBar({ role, shell, profile, actions }: RoleActionBarProps) {
  const { t } = useLanguage();
  const confirmation = useConfirmation();
  const may = (action: Parameters<typeof hasPermission>[1]) => hasPermission(profile.role, action);
  const canEditRoles = may("edit_roles");
  const notice = isReadOnly(role)
    ? "This role is read-only. Reopen it to edit the pipeline."
    : role.status === "closing_soon"
      ? "Closing-soon roles remain interviewable but do not accept new candidates."
      : null;

  return (
    <>
      <div className="quorel-row-actions quorel-role-action-bar">
        {may("export_reports") && (
          <button type="button" disabled={shell.busy} onClick={() => void actions.showHiringReport()}>
            📊 {t("generateReport")}
          </button>
        )}
        {may("archive_candidate") && (
          <button type="button" onClick={() => void actions.openArchived()}>
            {t("archivedCandidates")}
          </button>
        )}
        {canEditRoles && !isReadOnly(role) && (
          <button
            type="button"
            className="quorel-danger-btn"
            onClick={() => void changeRoleLifecycle(shell, confirmation, role, "closed")}
          >
            {t("closeRole")}
          </button>
        )}
        {canEditRoles && role.status === "closed" && (
          <button
            type="button"
            className="quorel-primary-btn"
            onClick={() => void changeRoleLifecycle(shell, confirmation, role, "active")}
          >
            {t("reopenRole")}
          </button>
        )}
        {may("add_candidate") && (
          <button
            type="button"
            className="quorel-primary-btn"
            disabled={role.status !== "active"}
            onClick={() => shell.setView("add-candidate")}
          >
            {t("addCandidate")}
          </button>
        )}
      </div>
      {notice && (
        <p className="quorel-role-notice" role="note" dir="auto">
          {notice}
        </p>
      )}
    </>
  );
}

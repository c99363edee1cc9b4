// A role's card on the dashboard: open roles lead to their view; closed and
// deleted roles offer their way back to those allowed to take it.
import { memo } from "react";
import { errorText, invoke } from "../../bridge";
import { useLanguage } from "../../i18n";
import { hasPermission } from "../../permissions";
import { useConfirmation } from "../../shell/confirmation/useConfirmation";
import type { UserProfile } from "../../types";
import type { MainDashboard } from "../records";
import { changeRoleLifecycle } from "../roleLifecycle";
import { StatusPill } from "../StatusPill";
import type { MainShellState } from "../useMainShell";

type RoleEntry = MainDashboard["roles"][number];

function CandidateCount({ total }: { total: number }) {
  const { t, formatNumber } = useLanguage();
  return (
    <span className="quorel-muted">
      {formatNumber(total)} {t("candidates")}
    </span>
  );
}

/**
 * What an open role's card shows, as plain values: a refresh hands the cards
 * new replies, and a card whose values are the same is neither built again
 * nor left holding the reply it was first built from.
 */
export interface OpenRoleCardProps {
  roleId: number;
  title: string;
  facts: string;
  status: string;
  totalCandidates: number;
  /** Called with the role's id; the caller opens the role as it stands now. */
  onOpen: (roleId: number) => void;
}

export function openRoleCardValues(entry: RoleEntry): Omit<OpenRoleCardProps, "onOpen"> {
  const { role } = entry;
  const facts = [role.location, role.work_mode, role.seniority]
    .map((fact) => (fact ?? "").trim())
    .filter((fact) => fact !== "")
    .join(" · ");
  return { roleId: role.id, title: role.title, facts, status: role.status, totalCandidates: entry.total_candidates };
}

export const OpenRoleCard = memo(function OpenRoleCard({
  roleId,
  title,
  facts,
  status,
  totalCandidates,
  onOpen,
}: OpenRoleCardProps) {
  const { t, directionOfText } = useLanguage();
  return (
    <article className="quorel-role-card quorel-card">
      <div className="quorel-role-card-body">
        <h4 className="quorel-role-card-title" dir={directionOfText(title)}>
          {title}
        </h4>
        {facts !== "" && (
          <span className="quorel-muted quorel-pre-wrap" dir={directionOfText(facts)}>
            {facts}
          </span>
        )}
        <CandidateCount total={totalCandidates} />
        <span>
          <StatusPill status={status} />
        </span>
        <div className="quorel-role-card-actions">
          <button type="button" className="quorel-outline-btn" onClick={() => onOpen(roleId)}>
            {t("viewRole")}
          </button>
        </div>
      </div>
    </article>
  );
});

export interface ClosedRoleCardProps {
  entry: RoleEntry;
  shell: MainShellState;
  profile: UserProfile;
}

export function ClosedRoleCard({ entry, shell, profile }: ClosedRoleCardProps) {
  const { t, directionOfText } = useLanguage();
  const { role } = entry;
  const deleted = role.status === "deleted";
  const canRecover = deleted && hasPermission(profile.role, "delete_roles");
  const confirmation = useConfirmation();

  const run = async (command: "restore_role" | "permanently_delete_role") => {
    shell.setBusy(true);
    try {
      await invoke(command, { roleId: role.id });
      void shell.refreshDashboard();
    } catch (reason) {
      shell.setError(errorText(reason));
    } finally {
      shell.setBusy(false);
    }
  };
  const deleteForGood = async () => {
    if (await confirmation.confirm("deleteRole", { title: role.title })) {
      void run("permanently_delete_role");
    }
  };

  return (
    <article className={deleted ? "quorel-role-card quorel-role-card--deleted quorel-card" : "quorel-role-card quorel-card"}>
      <div className="quorel-role-card-body">
        <h4 className="quorel-role-card-title" dir={directionOfText(role.title)}>
          {role.title}
        </h4>
        <CandidateCount total={entry.total_candidates} />
        <span>
          <StatusPill status={role.status} />
        </span>
        <div className="quorel-role-card-actions quorel-row-actions">
          {!canRecover && (
            <button type="button" className="quorel-outline-btn" onClick={() => shell.openRole(role)}>
              {t("viewRole")}
            </button>
          )}
          {role.status === "closed" && hasPermission(profile.role, "edit_roles") && (
            <button
              type="button"
              disabled={shell.busy}
              onClick={() => void changeRoleLifecycle(shell, confirmation, role, "active")}
            >
              {t("reopenRole")}
            </button>
          )}
          {canRecover && (
            <>
              <button type="button" disabled={shell.busy} onClick={() => void run("restore_role")}>
                Restore
              </button>
              <button
                type="button"
                className="quorel-danger-btn"
                disabled={shell.busy}
                onClick={() => void deleteForGood()}
              >
                Permanently Delete
              </button>
            </>
          )}
        </div>
      </div>
    </article>
  );
}

// Moves a role between active, closing soon and closed, asking first (in the
// page's own dialog) where the change needs it. Shared by the dashboard's
// "Reopen Role" and the role view's status controls.
import { errorText, invoke } from "../bridge";
import type { Confirmation } from "../shell/confirmation/useConfirmation";
import type { Role } from "./records";
import type { MainShellState } from "./useMainShell";

export const LIFECYCLE_TOAST_MS = 2500;

const STATUS_WORDS: Record<string, string> = {
  active: "Active",
  closing_soon: "Closing Soon",
  closed: "Closed",
  deleted: "Deleted",
};

type LifecycleShell = Pick<
  MainShellState,
  | "isCurrentRole"
  | "replaceRole"
  | "leaveRoleForDashboard"
  | "setBusy"
  | "setError"
  | "showToast"
  | "refreshDashboard"
  | "roleView"
>;

export async function changeRoleLifecycle(
  shell: LifecycleShell,
  confirmation: Confirmation,
  role: Role,
  status: string,
): Promise<void> {
  if (status === "closed" && !(await confirmation.confirm("closeRole", { title: role.title }))) return;
  let closingDate = typeof role.closing_date === "string" ? role.closing_date : "";
  if (status === "closing_soon") {
    // Cancelling keeps the date the role has; the status changes all the same.
    closingDate = (await confirmation.askForText("closingDate", closingDate)) ?? closingDate;
  }
  shell.setBusy(true);
  shell.setError(null);
  try {
    let changed: Role;
    if (status === "closed") changed = await invoke<Role>("close_role", { roleId: role.id });
    else if (status === "active" && role.status === "closed") changed = await invoke<Role>("reopen_role", { roleId: role.id });
    else {
      changed = await invoke<Role>("update_role_lifecycle", {
        input: { role_id: role.id, status, closing_date: closingDate },
      });
    }
    // The user may have moved to another role while the core was answering.
    const isCurrent = shell.isCurrentRole(role.id);
    if (status === "closed") {
      if (isCurrent) {
        shell.roleView.setEditorOpen(false);
        shell.leaveRoleForDashboard();
      } else {
        void shell.refreshDashboard();
      }
      shell.showToast("Role closed — moved out of Active", LIFECYCLE_TOAST_MS);
      return;
    }
    if (isCurrent) {
      shell.replaceRole(changed);
      // Only an active role can be edited.
      if (changed.status !== "active") shell.roleView.setEditorOpen(false);
    }
    void shell.refreshDashboard();
    shell.showToast(`Role marked ${STATUS_WORDS[status] ?? status}`, LIFECYCLE_TOAST_MS);
  } catch (reason) {
    shell.setError(errorText(reason));
  } finally {
    shell.setBusy(false);
  }
}

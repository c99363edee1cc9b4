// What the role view's buttons do. Every action reports a refusal of the core
// in the shell's error line and leaves the shown role as it was; a change the
// core accepted stores the role it returned and refreshes the dashboard.
import { errorText, invoke } from "../../bridge";
import type { CandidateComparison, Candidate, Role } from "../records";
import type { MainShellState } from "../useMainShell";
import type { RoleHiringReport } from "./hiringReport";
import { hiringTargetFrom, type RoleDraft } from "./roleDraft";

export const CONTEXT_SAVED_TOAST_MS = 2500;

export function roleActions(shell: MainShellState, role: Role) {
  const { roleView } = shell;

  /** Runs a long action under the busy flag with a cleared error line. */
  const busyWhile = async (action: () => Promise<void>) => {
    shell.setBusy(true);
    shell.setError(null);
    try {
      await action();
    } catch (reason) {
      shell.setError(errorText(reason));
    } finally {
      shell.setBusy(false);
    }
  };

  // A reply that arrives after the user moved to another role updates only the dashboard.
  const storeRole = (changed: Role, saved?: RoleDraft) => {
    if (shell.isCurrentRole(changed.id)) shell.replaceRole(changed, saved);
    void shell.refreshDashboard();
  };

  const generateQuestions = () =>
    busyWhile(async () => storeRole(await invoke<Role>("regenerate_role_questions", { id: role.id })));

  const saveContext = () =>
    busyWhile(async () => {
      const { company } = roleView;
      const changed = await invoke<Role>("update_role_context", {
        roleId: role.id,
        companyName: company.companyName,
        companyDescription: company.companyDescription,
        targetMarket: company.targetMarket,
        techStack: company.techStack,
        employeeCount: company.employeeCount,
        workMode: company.workMode,
        location: company.location,
      });
      storeRole(changed, "company");
      shell.showToast("Company context saved", CONTEXT_SAVED_TOAST_MS);
    });

  const saveDetails = () =>
    busyWhile(async () => {
      const { details } = roleView;
      const changed = await invoke<Role>("update_role_details", {
        input: {
          id: role.id,
          jd_text: details.jdText,
          notes: details.notes,
          company_context: details.interviewContext,
          closing_date: details.closingDate,
          hiring_target: hiringTargetFrom(details.hiringTarget),
        },
      });
      storeRole(changed, "details");
    });

  const showHiringReport = () =>
    busyWhile(async () => {
      await invoke("authorize_action", { action: "export_reports" });
      roleView.setHiringReport(await invoke<RoleHiringReport>("generate_role_report", { roleId: role.id }));
    });

  // The core only marks the role deleted; the dashboard offers Restore, so no confirmation.
  const deleteRole = async () => {
    shell.setError(null);
    try {
      await invoke("delete_role", { id: role.id });
      if (shell.isCurrentRole(role.id)) shell.leaveRoleForDashboard();
      else void shell.refreshDashboard();
    } catch (reason) {
      shell.setError(errorText(reason));
    }
  };

  const loadComparison = async () => {
    roleView.setComparisonLoading(true);
    shell.setError(null);
    try {
      const rows = await invoke<CandidateComparison[]>("get_candidates_for_comparison", { roleId: role.id });
      console.log("Candidate comparison rows:", rows.length, rows);
      shell.setComparisonRows(rows);
    } catch (reason) {
      shell.setError(errorText(reason));
    } finally {
      roleView.setComparisonLoading(false);
    }
  };

  const openArchived = async () => {
    shell.setError(null);
    try {
      const candidates = await invoke<Candidate[]>("list_archived_candidates_for_role", { roleId: role.id });
      shell.setArchived({ candidates, forCurrentRole: true });
    } catch (reason) {
      shell.setError(errorText(reason));
    }
  };

  return { generateQuestions, saveContext, saveDetails, showHiringReport, deleteRole, loadComparison, openArchived };
}

export type RoleActions = ReturnType<typeof roleActions>;

// The dashboard's quick actions: mail every open role's candidates, the
// administrator's interview mode, and the archived candidates of all roles.
import { errorText, invoke } from "../../bridge";
import { useLanguage } from "../../i18n";
import { hasPermission } from "../../permissions";
import type { UserProfile } from "../../types";
import { candidateAddresses, mailtoAll } from "../emailAll";
import { NO_MAIL_PROGRAM, openMailLink } from "../openMailLink";
import type { Candidate } from "../records";
import type { MainShellState } from "../useMainShell";

export const INTERVIEW_MODES = [
  { value: "auto", label: "Admin · Adaptive" },
  { value: "recruiter", label: "Recruiter Screening" },
  { value: "hiring_manager", label: "Technical Deep-Dive" },
  { value: "interviewer", label: "Assigned Topic" },
] as const;

export function QuickActions({ shell, profile }: { shell: MainShellState; profile: UserProfile }) {
  const { t } = useLanguage();

  const emailAll = async () => {
    const open = (shell.dashboard?.roles ?? []).filter(
      (entry) => entry.role.status === "active" || entry.role.status === "closing_soon",
    );
    try {
      const lists = await Promise.all(
        open.map((entry) => invoke<Candidate[]>("list_candidates_for_role", { roleId: entry.role.id })),
      );
      const addresses = candidateAddresses(lists.flat());
      // Stays until a later toast's timer clears the toast area.
      if (addresses.length === 0) shell.showToast("No candidate email addresses found", null);
      else if (!(await openMailLink(mailtoAll(addresses)))) shell.setError(NO_MAIL_PROGRAM);
    } catch (reason) {
      shell.setError(errorText(reason));
    }
  };

  const setMode = async (mode: string) => {
    try {
      shell.setAdminInterviewMode(await invoke<string>("set_admin_interview_mode", { mode }));
    } catch (reason) {
      shell.setError(errorText(reason));
    }
  };

  const showAllArchived = async () => {
    try {
      const candidates = await invoke<Candidate[]>("list_archived_candidates");
      shell.setArchived({ candidates, forCurrentRole: false });
    } catch (reason) {
      shell.setError(errorText(reason));
    }
  };

  return (
    <section className="quorel-dashboard__section">
      <h3 className="quorel-section-label">{t("quickActions")}</h3>
      <div className="quorel-quick-actions quorel-control-row">
        <button type="button" onClick={() => void emailAll()}>
          {t("emailAll")}
        </button>
        {hasPermission(profile.role, "manage_users") && (
          <label className="quorel-inline-field">
            <span>Interview mode</span>
            <select value={shell.adminInterviewMode} onChange={(event) => void setMode(event.target.value)}>
              {INTERVIEW_MODES.map((mode) => (
                <option key={mode.value} value={mode.value}>
                  {mode.label}
                </option>
              ))}
            </select>
          </label>
        )}
        {hasPermission(profile.role, "archive_candidate") && (
          <button type="button" onClick={() => void showAllArchived()}>
            {t("allArchived")}
          </button>
        )}
      </div>
    </section>
  );
}

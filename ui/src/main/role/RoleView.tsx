// The main window's page for one role: header and lifecycle, Role DNA, the
// company, the editor with its question bank, progress and pipeline figures,
// the action bar, and below them the role's pipeline board and candidate list.
import { useEffect } from "react";
import type { UserProfile } from "../../types";
import { ComparisonView } from "../compare/ComparisonView";
import { asComparisonRows } from "../compare/comparisonRow";
import type { Role } from "../records";
import { profileHash } from "../routes";
import { navigate } from "../useMainShell";
import type { MainShellState } from "../useMainShell";
import { CompanyContext } from "./CompanyContext";
import { effectiveInterviewerRole, listedQuestionBank } from "./questionBank";
import { RoleActionBar } from "./RoleActionBar";
import { RoleDnaSection } from "./RoleDnaSection";
import { RoleEditor } from "./RoleEditor";
import { RoleHeader } from "./RoleHeader";
import { RoleHiringReportDialog } from "./RoleHiringReportDialog";
import { RolePipeline } from "./pipeline/RolePipeline";
import { RoleProgress } from "./RoleProgress";
import { roleActions } from "./roleActions";
import "./role-view.css";

export interface RoleViewProps {
  role: Role;
  shell: MainShellState;
  profile: UserProfile;
}

export function RoleView({ role, shell, profile }: RoleViewProps) {
  const { roleView } = shell;
  const { setHiringReport } = roleView;
  // The report belongs to the role it was made for; it closes when the view leaves that role.
  useEffect(() => () => setHiringReport(null), [role.id, setHiringReport]);
  const actions = roleActions(shell, role);
  const bank = listedQuestionBank(role, effectiveInterviewerRole(profile.role, shell.adminInterviewMode));
  const dashboardRow = shell.dashboard?.roles.find((entry) => entry.role.id === role.id);

  return (
    <div className="quorel-view quorel-role-view" data-view="detail">
      <RoleHeader role={role} shell={shell} profile={profile} actions={actions} />
      <RoleDnaSection role={role} roleView={roleView} />
      <CompanyContext role={role} roleView={roleView} profile={profile} busy={shell.busy} onSave={() => void actions.saveContext()} />
      {roleView.editorOpen && (
        <RoleEditor roleView={roleView} bank={bank} busy={shell.busy} onSave={() => void actions.saveDetails()} />
      )}
      <RoleProgress role={role} row={dashboardRow} pipeline={shell.roleData.pipeline} />
      <RoleActionBar role={role} shell={shell} profile={profile} actions={actions} />
      <RolePipeline role={role} shell={shell} profile={profile} />
      {shell.comparisonRows !== null && (
        <ComparisonView
          role={role}
          rows={asComparisonRows(shell.comparisonRows)}
          onClose={() => shell.setComparisonRows(null)}
          onViewProfile={(candidateId) => {
            shell.setComparisonRows(null);
            navigate(profileHash(role.id, candidateId));
          }}
        />
      )}
      {roleView.hiringReport && (
        <RoleHiringReportDialog report={roleView.hiringReport} onClose={() => roleView.setHiringReport(null)} />
      )}
    </div>
  );
}

// The one view the content area shows.
import type { UserProfile } from "../types";
import { AddCandidateView } from "./addCandidate/AddCandidateView";
import { CandidateProfileView } from "./candidateProfile/CandidateProfileView";
import { DashboardView } from "./dashboard/DashboardView";
import { NewRoleView } from "./NewRoleView";
import { ReportView } from "./report/ReportView";
import { RoleView } from "./role/RoleView";
import type { MainShellState } from "./useMainShell";

export interface ShellViewsProps {
  shell: MainShellState;
  profile: UserProfile;
}

export function ShellViews({ shell, profile }: ShellViewsProps) {
  const { view, role, reportTarget, profileTarget } = shell;
  switch (view) {
    case "list":
      return <DashboardView shell={shell} profile={profile} />;
    // Both views work on the current role and show nothing without one.
    case "detail":
      return role ? <RoleView role={role} shell={shell} profile={profile} /> : null;
    case "add-candidate":
      return role ? <AddCandidateView role={role} shell={shell} /> : null;
    case "form":
      return <NewRoleView shell={shell} />;
    case "report":
      // Keyed by round, so a reply or a field of the previous report never shows on the next.
      return reportTarget ? (
        <ReportView
          key={`${reportTarget.roleId}/${reportTarget.candidateId}/${reportTarget.sessionId ?? 0}`}
          target={reportTarget}
          profile={profile}
          shell={shell}
        />
      ) : null;
    case "profile":
      // Keyed by candidate, so nothing typed for one candidate shows on the next.
      return profileTarget ? (
        <CandidateProfileView
          key={`${profileTarget.roleId}/${profileTarget.candidateId}`}
          target={profileTarget}
          shell={shell}
          profile={profile}
        />
      ) : null;
  }
}

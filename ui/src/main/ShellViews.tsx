// The one view the content area shows. Each view that has no component yet
// keeps an empty container with its name, where that component plugs in.
import type { UserProfile } from "../types";
import { AddCandidateView } from "./addCandidate/AddCandidateView";
import { CandidateProfileView } from "./candidateProfile/CandidateProfileView";
import { DashboardView } from "./dashboard/DashboardView";
import { NewRoleView } from "./NewRoleView";
import { RoleView } from "./role/RoleView";
import type { MainShellState, ShellView } from "./useMainShell";

export interface ShellViewsProps {
  shell: MainShellState;
  profile: UserProfile;
}

function EmptyView({ view }: { view: ShellView }) {
  return <section className="quorel-view" data-view={view} />;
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
      return reportTarget ? <EmptyView view="report" /> : null;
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

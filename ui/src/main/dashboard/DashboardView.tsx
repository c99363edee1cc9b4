// The hiring overview across all roles: figures, the open roles, the closed
// and deleted ones with their way back, and the quick actions.
//
// "Loading…" stands in only until the first reply; a refresh applies its
// reply to the cards in place, so the page keeps its height and offset
// meanwhile. A long list of cards is built from the top, the first screenful
// at once (useGrowingCount).
import { useCallback, useLayoutEffect, useRef, useState } from "react";
import { EnglishText, useLanguage } from "../../i18n";
import { hasPermission } from "../../permissions";
import type { UserProfile } from "../../types";
import type { MainShellState } from "../useMainShell";
import { ClosedRoleCard, OpenRoleCard, openRoleCardValues } from "./RoleCards";
import { QuickActions } from "./QuickActions";
import { DashboardFigures } from "./DashboardFigures";
import { useGrowingCount } from "./useGrowingCount";

export interface DashboardViewProps {
  shell: MainShellState;
  profile: UserProfile;
}

const isOpen = (status: string) => status === "active" || status === "closing_soon";
const isClosed = (status: string) => status === "closed" || status === "deleted";

export function DashboardView({ shell, profile }: DashboardViewProps) {
  const { t } = useLanguage();
  const [showClosed, setShowClosed] = useState(false);
  const canCreate = hasPermission(profile.role, "create_roles");
  const { dashboard, openRole } = shell;

  // A card opens its role as the latest reply has it, whichever reply built the card.
  const latestRoles = useRef(dashboard?.roles);
  useLayoutEffect(() => {
    latestRoles.current = dashboard?.roles;
  });
  const openRoleById = useCallback(
    (roleId: number) => {
      const entry = latestRoles.current?.find((candidate) => candidate.role.id === roleId);
      if (entry) openRole(entry.role);
    },
    [openRole],
  );

  const startNewRole = () => {
    shell.setRoleLanguage("en");
    shell.setView("form");
    shell.setError(null);
  };

  const openRoles = dashboard?.roles.filter((entry) => isOpen(entry.role.status)) ?? [];
  const closedRoles = dashboard?.roles.filter((entry) => isClosed(entry.role.status)) ?? [];
  const openBuilt = useGrowingCount(openRoles.length);
  const closedBuilt = useGrowingCount(showClosed ? closedRoles.length : 0);

  return (
    <div className="quorel-dashboard">
      <div className="quorel-dashboard__heading">
        <div>
          <h2>{t("dashboardTitle")}</h2>
          <p className="quorel-muted">{t("dashboardSubtitle")}</p>
        </div>
        {canCreate && (
          <button type="button" className="quorel-primary-btn" onClick={startNewRole}>
            {t("newRole")}
          </button>
        )}
      </div>
      {!dashboard ? (
        <p>{t("loading")}</p>
      ) : (
        <>
          <DashboardFigures dashboard={dashboard} />
          <section className="quorel-dashboard__section">
            <h3 className="quorel-section-label">{t("activeRoles")}</h3>
            {openRoles.length > 0 ? (
              <div className="quorel-role-grid">
                {openRoles.slice(0, openBuilt).map((entry) => (
                  <OpenRoleCard key={entry.role.id} {...openRoleCardValues(entry)} onOpen={openRoleById} />
                ))}
              </div>
            ) : (
              <div className="quorel-empty-box">
                <strong>No active roles yet</strong>
                <p>
                  <EnglishText>Create a role to start tracking candidates and interview pipelines.</EnglishText>
                </p>
                {canCreate && (
                  <button type="button" className="quorel-primary-btn" onClick={startNewRole}>
                    <EnglishText>+ Create your first role</EnglishText>
                  </button>
                )}
              </div>
            )}
          </section>
          <section className="quorel-dashboard__section">
            <div>
              <button type="button" onClick={() => setShowClosed((shown) => !shown)}>
                {showClosed ? t("hideClosedRoles") : t("showClosedRoles")}
              </button>
            </div>
            {showClosed && closedRoles.length > 0 && (
              <div className="quorel-role-grid">
                {closedRoles.slice(0, closedBuilt).map((entry) => (
                  <ClosedRoleCard key={entry.role.id} entry={entry} shell={shell} profile={profile} />
                ))}
              </div>
            )}
          </section>
          <QuickActions shell={shell} profile={profile} />
        </>
      )}
    </div>
  );
}

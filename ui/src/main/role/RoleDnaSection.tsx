// The role's profile as the AI service classified it.
import { useLanguage } from "../../i18n";
import { RoleProfileDisplay } from "../../roles/RoleProfileDisplay";
import { readRoleProfile } from "../../roles/roleProfile";
import type { Role } from "../records";
import { CollapsibleSection } from "./CollapsibleSection";
import type { RoleViewState } from "./useRoleViewState";

export function RoleDnaSection({ role, roleView }: { role: Role; roleView: RoleViewState }) {
  const { t } = useLanguage();
  const profile = readRoleProfile(role.role_profile_json);
  return (
    <CollapsibleSection heading={t("roleDNA")} open={roleView.dnaOpen} onToggle={() => roleView.setDnaOpen((open) => !open)}>
      {profile ? (
        <RoleProfileDisplay profile={profile} titleLabel={role.title} />
      ) : (
        <p className="quorel-muted" dir="auto">
          No Role DNA saved for this job yet. Open Edit Role, re-analyze the JD, and save to generate it.
        </p>
      )}
    </CollapsibleSection>
  );
}

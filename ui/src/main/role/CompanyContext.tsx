// The company behind the role, which the interview suggestions draw on.
import { TextArea, TextInput } from "../../forms/TextField";
import { EnglishText, useLanguage } from "../../i18n";
import { hasPermission } from "../../permissions";
import type { UserProfile } from "../../types";
import type { Role } from "../records";
import { CollapsibleSection } from "./CollapsibleSection";
import type { CompanyDraft } from "./roleDraft";
import type { RoleViewState } from "./useRoleViewState";

const WORK_MODES = [
  { value: "", label: "Not specified" },
  { value: "onsite", label: "Onsite" },
  { value: "hybrid", label: "Hybrid" },
  { value: "remote", label: "Remote" },
];

export interface CompanyContextProps {
  role: Role;
  roleView: RoleViewState;
  profile: UserProfile;
  busy: boolean;
  onSave: () => void;
}

export function CompanyContext({ role, roleView, profile, busy, onSave }: CompanyContextProps) {
  const { t } = useLanguage();
  const { company, editCompany } = roleView;
  const field = (key: keyof CompanyDraft) => ({
    value: company[key],
    onChange: (event: { target: { value: string } }) => editCompany({ [key]: event.target.value }),
  });
  const canSave = !busy && role.status !== "deleted" && hasPermission(profile.role, "edit_roles");

  return (
    <CollapsibleSection
      heading={t("companyDetails")}
      open={roleView.companyOpen}
      onToggle={() => roleView.setCompanyOpen((open) => !open)}
    >
      <div className="quorel-role-fields quorel-role-fields--grid">
        <label>
          Company Name
          <TextInput {...field("companyName")} />
        </label>
        <label>
          Target Market
          <TextInput {...field("targetMarket")} />
        </label>
        <label className="quorel-role-fields__wide">
          What We Do
          <TextArea rows={4} {...field("companyDescription")} />
        </label>
        <label>
          Tech Stack
          <TextInput {...field("techStack")} />
        </label>
        <label>
          Team Size
          <TextInput placeholder="e.g. 50-100" {...field("employeeCount")} />
        </label>
        <label>
          Work Mode
          <select {...field("workMode")}>
            {WORK_MODES.map((mode) => (
              <option key={mode.value} value={mode.value}>
                {mode.label}
              </option>
            ))}
          </select>
        </label>
        <label>
          Location
          <TextInput placeholder="e.g. Riyadh, Saudi Arabia" {...field("location")} />
        </label>
      </div>
      <div className="quorel-row-actions">
        <button type="button" className="quorel-primary-btn" disabled={!canSave} onClick={onSave}>
          <EnglishText>{busy ? "Saving…" : "Save Context"}</EnglishText>
        </button>
      </div>
    </CollapsibleSection>
  );
}

// What the role view derives from a role and the user looking at it.
import { hasPermission } from "../../permissions";
import type { Role } from "../records";

/** A closed or deleted role: its pipeline is shown but not changed. */
export const isReadOnly = (role: Role) => role.status === "closed" || role.status === "deleted";

/** Only an active role's texts and questions may be changed, and only with the right to. */
export const isEditable = (role: Role, userRole: string) => role.status === "active" && hasPermission(userRole, "edit_roles");

export function languageLabel(language: string): string {
  if (language === "ar") return "Arabic";
  if (language === "mixed") return "Mixed";
  return "English";
}

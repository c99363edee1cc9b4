// The role record as the core sends it (snake_case keys): the fields the main
// window reads of every role, and those the role form and views read besides.
import type { Role as ShellRole, RoleStatus } from "../main/records";

export interface Role extends ShellRole {
  jd_text: string;
  notes: string | null;
  company_context: string | null;
  status: RoleStatus | string;
  closing_date: string | null;
  hiring_target: number | null;
  primary_language: string;
  role_profile_json: string;
}

// The role record as the core sends it (snake_case keys), the fields the
// page reads of it.

export type RoleStatus = "active" | "closing_soon" | "closed" | "deleted";

export interface Role {
  id: number;
  title: string;
  seniority: string;
  jd_text: string;
  notes: string | null;
  company_context: string | null;
  status: RoleStatus | string;
  closing_date: string | null;
  hiring_target: number | null;
  primary_language: string;
  role_profile_json: string;
}

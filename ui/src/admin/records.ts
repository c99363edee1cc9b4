// The records the admin panel reads, as the core sends them.

export interface AuditLogEntry {
  id: number;
  user_name: string | null;
  action: string;
  entity_type: string;
  entity_id: string | number | null;
  created_at: string;
}

export interface ArchivedCandidate {
  id: number;
  name: string;
  email: string | null;
}

/** The team roles a member may hold, in the order the selects offer them. */
export const TEAM_ROLES = ["admin", "recruiter", "hiring_manager", "interviewer"] as const;

export function teamRoleLabel(role: string): string {
  return role.replace(/_/g, " ");
}

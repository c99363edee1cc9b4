// The page's copy of the role permissions. It only shows, hides or disables
// controls: the core checks every command again and its refusal is shown.

export const ACTIONS = [
  "create_roles",
  "edit_roles",
  "delete_roles",
  "view_candidates",
  "add_candidate",
  "archive_candidate",
  "delete_candidate",
  "start_interview",
  "score_candidate",
  "view_reports",
  "edit_others_scores",
  "final_decision",
  "manage_users",
  "export_reports",
] as const;

export type Action = (typeof ACTIONS)[number];

const GRANTS: Record<string, readonly Action[]> = {
  admin: ACTIONS,
  recruiter: [
    "create_roles",
    "edit_roles",
    "view_candidates",
    "add_candidate",
    "archive_candidate",
    "start_interview",
    "score_candidate",
    "view_reports",
    "export_reports",
  ],
  hiring_manager: [
    "view_candidates",
    "add_candidate",
    "start_interview",
    "score_candidate",
    "view_reports",
    "final_decision",
    "export_reports",
  ],
  interviewer: ["view_candidates", "start_interview", "score_candidate", "view_reports"],
};

export function hasPermission(role: string | null | undefined, action: Action): boolean {
  if (!role || !Object.prototype.hasOwnProperty.call(GRANTS, role)) return false;
  return GRANTS[role]!.includes(action);
}

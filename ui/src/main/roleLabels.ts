// How the main window names a user's role.

export const TEST_ROLE_OPTIONS = [
  { value: "recruiter", label: "Recruiter" },
  { value: "hiring_manager", label: "Hiring Manager" },
  { value: "interviewer", label: "Interviewer" },
  { value: "admin", label: "Admin" },
] as const;

/** The label of a known role; any other role reads as "Interviewer". */
export function userRoleLabel(role: string): string {
  return TEST_ROLE_OPTIONS.find((option) => option.value === role)?.label ?? "Interviewer";
}

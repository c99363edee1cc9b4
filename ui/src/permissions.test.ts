import { describe, expect, it } from "vitest";
import { ACTIONS, hasPermission } from "./permissions";

// The core seeds the same matrix; a difference would show controls the core refuses.
const MATRIX: Record<string, string> = {
  create_roles: "YY--",
  edit_roles: "YY--",
  delete_roles: "Y---",
  view_candidates: "YYYY",
  add_candidate: "YYY-",
  archive_candidate: "YY--",
  delete_candidate: "Y---",
  start_interview: "YYYY",
  score_candidate: "YYYY",
  view_reports: "YYYY",
  edit_others_scores: "Y---",
  final_decision: "Y-Y-",
  manage_users: "Y---",
  export_reports: "YYY-",
};
const ROLES = ["admin", "recruiter", "hiring_manager", "interviewer"];

describe("hasPermission", () => {
  it.each(ACTIONS.flatMap((action) => ROLES.map((role, i) => [role, action, MATRIX[action]![i] === "Y"] as const)))(
    "%s may %s: %s",
    (role, action, allowed) => {
      expect(hasPermission(role, action)).toBe(allowed);
    },
  );

  it.each([null, undefined, "", "owner", "toString", "__proto__"])("grants nothing to %s", (role) => {
    expect(ACTIONS.some((action) => hasPermission(role, action))).toBe(false);
  });
});

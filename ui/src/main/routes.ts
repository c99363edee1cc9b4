// The main window's hash routes: what a hash names, and the hash of each place
// the views navigate to. Pure, so the table of forms is tested on its own.

export type RouteHint = "list" | "detail" | "report" | "profile";

export interface ReportTarget {
  roleId: number;
  candidateId: number;
  /** Absent for the candidate's latest report. */
  sessionId?: number;
}

export interface ProfileTarget {
  roleId: number;
  candidateId: number;
}

export interface Route {
  viewHint: RouteHint | null;
  report: ReportTarget | null;
  profile: ProfileTarget | null;
  roleId: number | null;
}

export const DASHBOARD_HASH = "#/dashboard";

const NO_ROUTE: Route = { viewHint: null, report: null, profile: null, roleId: null };

/** A segment naming an id: any text that converts to a finite number. */
function idOf(segment: string | undefined): number | null {
  if (segment === undefined || segment.trim() === "") return null;
  const value = Number(segment);
  return Number.isFinite(value) ? value : null;
}

/** The hash's path: the text after "#", "/" when there is none. */
export function hashPath(hash: string): string {
  const path = hash.startsWith("#") ? hash.slice(1) : hash;
  return path === "" ? "/" : path;
}

/**
 * Reads a hash such as "#/roles/7/candidates/3/report". Each form is tried in
 * turn; a form whose id segment is not a number does not match, so a longer
 * form may fall back to the role route of its first id.
 */
export function parseRoute(hash: string): Route {
  const parts = hashPath(hash).split("/").filter((part) => part !== "");
  const [first, roleText, second, candidateText, third, sessionText, fourth] = parts;
  if (parts.length === 1 && first === "dashboard") return { ...NO_ROUTE, viewHint: "list" };
  if (first !== "roles") return NO_ROUTE;

  const roleId = idOf(roleText);
  const candidateId = idOf(candidateText);
  const sessionId = idOf(sessionText);
  if (roleId !== null && candidateId !== null && second === "candidates") {
    if (parts.length === 7 && third === "sessions" && sessionId !== null && fourth === "report") {
      return { ...NO_ROUTE, viewHint: "report", report: { roleId, candidateId, sessionId }, roleId };
    }
    if (parts.length === 5 && third === "report") {
      return { ...NO_ROUTE, viewHint: "report", report: { roleId, candidateId }, roleId };
    }
    if (parts.length === 5 && third === "profile") {
      return { ...NO_ROUTE, viewHint: "profile", profile: { roleId, candidateId }, roleId };
    }
  }
  if (roleId !== null) return { ...NO_ROUTE, viewHint: "detail", roleId };
  return NO_ROUTE;
}

export function roleHash(roleId: number): string {
  return `#/roles/${roleId}`;
}

/** A session's report when a non-zero session id is given, else the candidate's latest. */
export function reportHash(roleId: number, candidateId: number, sessionId?: number | null): string {
  return sessionId
    ? `#/roles/${roleId}/candidates/${candidateId}/sessions/${sessionId}/report`
    : `#/roles/${roleId}/candidates/${candidateId}/report`;
}

export function profileHash(roleId: number, candidateId: number): string {
  return `#/roles/${roleId}/candidates/${candidateId}/profile`;
}

// What the candidate profile view derives from its payload and the active
// user. Pure, so every rule is tested apart from the view.
import { hasPermission } from "../../permissions";
import type { TextKey } from "../../i18n";
import type { UserProfile } from "../../types";
import type { CandidateProfilePayload, ProfileCandidate, ProfileSession } from "./profileRecords";

const text = (value: unknown): string => (typeof value === "string" ? value : "");

/** A closed or deleted role keeps its candidates for reading and comparing only. */
export function isReadOnly(payload: CandidateProfilePayload): boolean {
  return payload.role.status === "closed" || payload.role.status === "deleted";
}

export function isEditLocked(payload: CandidateProfilePayload, user: Pick<UserProfile, "role">): boolean {
  return isReadOnly(payload) || !hasPermission(user.role, "add_candidate");
}

export function isLiveRound(session: ProfileSession): boolean {
  return session.status === "in_progress" && text(session.archived_at) === "";
}

/** While one round runs, no other may start. */
export function hasLiveRound(sessions: readonly ProfileSession[]): boolean {
  return sessions.some(isLiveRound);
}

export function nextRoundNumber(sessions: readonly ProfileSession[]): number {
  return sessions.reduce((largest, session) => Math.max(largest, Number(session.session_number) || 0), 0) + 1;
}

/** The last of the list, which the core orders by round number then id. */
export function latestRound(sessions: readonly ProfileSession[]): ProfileSession | null {
  return sessions.length > 0 ? sessions[sessions.length - 1]! : null;
}

/** The round's overall score, or null when its scores hold none that reads as a finite number. */
export function roundScore(session: ProfileSession): number | null {
  let scores: unknown;
  try {
    scores = JSON.parse(text(session.final_scores_json));
  } catch {
    return null;
  }
  if (scores === null || typeof scores !== "object") return null;
  const overall = (scores as Record<string, unknown>).overall;
  if (overall === null || overall === undefined || overall === "" || typeof overall === "boolean") return null;
  const value = Number(overall);
  return Number.isFinite(value) ? value : null;
}

export function candidateStatusKey(candidate: ProfileCandidate, sessions: readonly ProfileSession[]): TextKey {
  if (candidate.is_archived) return "archived";
  if (candidate.status === "rejected") return "rejected";
  if (hasLiveRound(sessions)) return "inProgress";
  return sessions.length > 0 ? "completed" : "active";
}

export type RoundState = "archived" | "completed" | "in-progress";

export function roundState(session: ProfileSession): RoundState {
  if (session.status === "archived" || text(session.archived_at) !== "") return "archived";
  const completed = session.completed_at;
  return completed !== null && completed !== undefined && String(completed) !== "" ? "completed" : "in-progress";
}

/** Only the round's own interviewer, or an admin, may resume or end it. */
export function runsRound(session: ProfileSession, user: Pick<UserProfile, "id" | "role">): boolean {
  return user.role === "admin" || session.interviewer_id === user.id;
}

const HIRE_DECISIONS = new Set(["yes", "strong yes", "hire", "strong hire"]);

/** "{hires} of {rounds} rounds recommend hire": both counted over the completed, unarchived rounds. */
export function hireTally(sessions: readonly ProfileSession[]): { hires: number; rounds: number } {
  const counted = sessions.filter((session) => text(session.completed_at) !== "" && text(session.archived_at) === "");
  const hires = counted.filter((session) => HIRE_DECISIONS.has(text(session.decision).trim().toLowerCase())).length;
  return { hires, rounds: counted.length };
}

export interface StartRoundFields {
  sessionType: string;
  interviewer: string;
  suggestionLanguage: "ar" | "en";
  lengthMinutes: number;
}

export const ROUND_LENGTHS = [15, 30, 45, 60] as const;

/** A later round is technical and longer than the first, which screens. */
export function startRoundDefaults(
  candidate: ProfileCandidate,
  sessions: readonly ProfileSession[],
  user: Pick<UserProfile, "name">,
): StartRoundFields {
  const later = sessions.length > 0;
  return {
    sessionType: later ? "technical" : "screening",
    interviewer: user.name,
    suggestionLanguage: candidate.preferred_language === "ar" ? "ar" : "en",
    lengthMinutes: later ? 45 : 30,
  };
}

/** A length outside the offered choices falls back to 30 minutes. */
export function roundLength(value: number): number {
  return (ROUND_LENGTHS as readonly number[]).includes(value) ? value : 30;
}

export const SCORE_RANGE_ERROR = "Score must be between 0 and 5";

/**
 * The score of "Your Input", or null when it must be refused. An empty field
 * is refused rather than read as 0, which would overwrite the round's score.
 */
export function readInputScore(entered: string): number | null {
  if (entered.trim() === "") return null;
  const score = Number(entered);
  return Number.isFinite(score) && score >= 0 && score <= 5 ? score : null;
}

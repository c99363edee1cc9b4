// What the report view shows and allows, derived from the loaded records.
import { formatStoredDate } from "../../time/storedTime";
import type { UserProfile } from "../../types";
import type { CandidateReportPayload, ReportSession } from "./reportRecords";

/**
 * Only the round's interviewer or an admin edits a report, and nobody edits
 * one of a closed or deleted role. Exporting and sharing stay open to all.
 */
export function isReportReadOnly(payload: CandidateReportPayload, profile: Pick<UserProfile, "id" | "role">): boolean {
  if (payload.role.status === "closed" || payload.role.status === "deleted") return true;
  return payload.session.interviewer_id !== profile.id && profile.role !== "admin";
}

export const DECISION_CHOICES = ["Strong Yes", "Yes", "No", "Strong No"] as const;

/** The stored decision when it is one of the choices, else "Yes", so the select shows what would be saved. */
export function initialDecisionChoice(decision: string | null | undefined): string {
  const stored = (decision ?? "").trim().toLowerCase();
  return DECISION_CHOICES.find((choice) => choice.toLowerCase() === stored) ?? "Yes";
}

const spaced = (text: string | null | undefined, fallback: string) =>
  ((text ?? "").trim() === "" ? fallback : text!).replace(/_/g, " ");

export function interviewerTypeLabel(session: ReportSession): string {
  return spaced(session.interviewer_type, "interviewer");
}

/** "Session 2 · technical deep dive". */
export function sessionLine(session: ReportSession): string {
  return `Session ${session.session_number} · ${spaced(session.session_type, "interview")}`;
}

/** Who ran the round, "Unknown" when no one is named. */
export function interviewerName(session: ReportSession): string {
  return (session.interviewer_name ?? "").trim() === "" ? "Unknown" : session.interviewer_name!;
}

export function decisionText(session: ReportSession): string {
  return (session.decision ?? "").trim() === "" ? "Pending" : session.decision!;
}

/** The time the round is dated by: its completion, else its creation. */
export function interviewTime(session: ReportSession): string {
  const completed = session.completed_at === null || session.completed_at === undefined ? "" : String(session.completed_at);
  if (completed.trim() !== "") return completed;
  return session.created_at === null || session.created_at === undefined ? "" : String(session.created_at);
}

/** "March 1, 2026 | 40 min". */
export function interviewDateLine(session: ReportSession): string {
  const minutes = Math.max(0, Math.round(Number(session.duration_minutes ?? 0)) || 0);
  return `${formatStoredDate(interviewTime(session), "en")} | ${minutes} min`;
}

/** Stars for the overall score rounded to a whole one; five empty ones without a score. */
export function stars(overall: number | null): string {
  const full = overall === null ? 0 : Math.min(5, Math.max(0, Math.round(overall)));
  return "★".repeat(full) + "☆".repeat(5 - full);
}

export function scoreText(score: number | null): string {
  return score === null ? "—/5" : `${score.toFixed(1)}/5`;
}

export function shareText(payload: CandidateReportPayload, storedOverall: unknown, address: string): string {
  const name = payload.candidate.name.trim() === "" ? "Candidate" : payload.candidate.name;
  const title = payload.role.title.trim() === "" ? "Role" : payload.role.title;
  const overall = storedOverall === undefined || storedOverall === null || storedOverall === "" ? "—" : String(storedOverall);
  return [`${name} — ${title} report`, `Overall: ${overall}/5`, `Decision: ${decisionText(payload.session)}`, address].join("\n");
}

export function reportRejectionBody(name: string, roleTitle: string): string {
  const role = roleTitle.trim() === "" ? "the role" : roleTitle;
  return `Hi ${name},\n\nThank you for interviewing for ${role}. After careful review, we will not be moving forward at this time.\n\nBest regards`;
}

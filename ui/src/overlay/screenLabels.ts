// The short texts the overlay's frame derives from the round and the base's state.
import type { InterviewContext } from "./records";

/** The round's number, counting a missing or zero one as the first round. */
export function roundNumber(context: InterviewContext): number {
  return context.session_number || 1;
}

export function modeLabel(context: InterviewContext | null): string {
  const mode = context?.question_mode || context?.interviewer_type || "interviewer";
  switch (mode) {
    case "recruiter":
      return "Recruiter Screening";
    case "hiring_manager":
      return "Technical Deep-Dive";
    case "interviewer":
      return "Assigned Topic";
    default:
      return "Admin Adaptive";
  }
}

export type CaptureStatus = "idle" | "paused" | "live";

export function captureStatus(listening: boolean, muted: boolean): CaptureStatus {
  if (!listening) return "idle";
  return muted ? "paused" : "live";
}

/** Two-digit hours, minutes and seconds of the local time. */
export function localClock(at: number): string {
  const time = new Date(at);
  return [time.getHours(), time.getMinutes(), time.getSeconds()].map((part) => String(part).padStart(2, "0")).join(":");
}

// The texts the question flow composes: what a revision sends, how a failed
// request reads, the card's chip and time line, the topic of an own question.
import { errorText } from "../../bridge";
import type { InterviewQuestion } from "../records";
import { BUSY_MESSAGE, type Revision, type Suggestion } from "./suggestion";

const DEFAULT_TARGET_MINUTES = 30;

/** The whole `recentTranscript` of a revision request: instruction, the question, then the talk. */
export function revisionText(revision: Revision, question: string, recent: string): string {
  const talk = recent.trim() === "" ? "(no recent transcript)" : recent.trim();
  return `${revision.instruction}\nCurrent suggestion to revise:\n${question}\n\n${talk}`;
}

/** Rate limiting, in whatever case the service words it, reads as the busy message. */
export function suggestionErrorText(reason: unknown): string {
  const message = errorText(reason);
  const lower = message.toLowerCase();
  return lower.includes("429") || lower.includes("rate limit") ? BUSY_MESSAGE : message;
}

/** "Phase: core · 12 min left of 45", either half alone, or null when the suggestion has no timing. */
export function suggestionTimeLine(suggestion: Suggestion, contextTargetMinutes: number | undefined): string | null {
  const hasMinutes = typeof suggestion.minutes_remaining === "number" && Number.isFinite(suggestion.minutes_remaining);
  const phase = suggestion.phase ?? "";
  if (!hasMinutes && phase === "") return null;
  const parts: string[] = [];
  if (phase !== "") parts.push(`Phase: ${phase.replaceAll("_", " ")}`);
  if (hasMinutes) {
    const target = positive(suggestion.target_duration_minutes) ?? positive(contextTargetMinutes) ?? DEFAULT_TARGET_MINUTES;
    parts.push(`${Math.round(suggestion.minutes_remaining!)} min left of ${Math.round(target)}`);
  }
  return parts.join(" · ");
}

function positive(value: number | undefined): number | undefined {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? value : undefined;
}

/** The chip beside "Current question". */
export function questionChip(
  suggestion: Suggestion | null,
  overrideSet: boolean,
  prepared: InterviewQuestion | undefined,
): string {
  if (suggestion) {
    if (suggestion.exhausted) return "Wrap-up";
    return suggestion.category !== "" ? suggestion.category : "AI suggestion";
  }
  if (overrideSet) return "Custom";
  return prepared && prepared.category !== "" ? prepared.category : "Question";
}

export const OPENING_TOPIC = "Discussing: opening";

/** The topic line after an own question: its first 40 UTF-16 units. */
export function ownQuestionTopic(text: string): string {
  return `Discussing: custom — ${text.slice(0, 40)}`;
}

// The labels and colours of the candidate profile view: round types, round
// and final decisions, pipeline stages.
import type { TextKey, TranslateFn } from "../../i18n";

const SESSION_TYPE_KEYS: Record<string, TextKey> = {
  screening: "screening",
  technical: "technical",
  technical_deep_dive: "technicalDeepDive",
  "technical deep dive": "technicalDeepDive",
  culture: "cultureFit",
  culture_fit: "cultureFit",
  "culture fit": "cultureFit",
  final: "finalRound",
  final_round: "finalRound",
  "final round": "finalRound",
  custom: "custom",
};

const own = (table: object, key: string) => Object.prototype.hasOwnProperty.call(table, key);

/** A known round type in the page language; any other as stored, "_" read as a space. */
export function sessionTypeLabel(type: string | null | undefined, t: TranslateFn, fallback = "custom"): string {
  const stored = (type ?? "").trim() === "" ? fallback : (type ?? "");
  const key = stored.trim().toLowerCase();
  return own(SESSION_TYPE_KEYS, key) ? t(SESSION_TYPE_KEYS[key]!) : stored.replace(/_/g, " ");
}

const DECISION_KEYS: Record<string, TextKey> = {
  "": "pending",
  pending: "pending",
  "strong hire": "strongHire",
  "strong yes": "strongHire",
  hire: "hire",
  yes: "hire",
  "strong no": "strongNo",
  no: "no",
  reject: "reject",
  rejected: "reject",
};

/** A round's or the final decision in any letter case; an unknown one ("MORE INFO") as stored. */
export function profileDecisionLabel(decision: string | null | undefined, t: TranslateFn): string {
  const stored = (decision ?? "").trim();
  const key = stored.toLowerCase();
  return own(DECISION_KEYS, key) ? t(DECISION_KEYS[key]!) : stored;
}

export const NEUTRAL_COLOUR = "var(--quorel-secondary)";

// Negative phrases are tried first, so "No Hire" never reads as a hire.
const REJECT_PHRASES = ["strong no", "no hire", "no", "reject", "rejected"];
const HIRE_PHRASES = ["strong hire", "strong yes", "hire", "yes"];

function containsPhrase(words: readonly string[], phrase: string): boolean {
  const wanted = phrase.split(" ");
  return words.some((_, start) => wanted.every((word, offset) => words[start + offset] === word));
}

/** Whole words only: "Unknown" holds "no" but is no rejection. */
export function decisionColour(decision: string | null | undefined): string {
  const words = (decision ?? "").toLowerCase().split(/[^\p{L}\p{N}]+/u).filter((word) => word !== "");
  if (REJECT_PHRASES.some((phrase) => containsPhrase(words, phrase))) return "var(--quorel-active)";
  if (HIRE_PHRASES.some((phrase) => containsPhrase(words, phrase))) return "var(--quorel-accent)";
  return NEUTRAL_COLOUR;
}

const STAGE_KEYS: Record<string, TextKey> = {
  not_started: "notStarted",
  in_progress: "inProgress",
  pending_review: "pendingReview",
  completed: "completed",
};

export function pipelineStageLabel(stage: string, t: TranslateFn): string {
  return own(STAGE_KEYS, stage) ? t(STAGE_KEYS[stage]!) : stage;
}

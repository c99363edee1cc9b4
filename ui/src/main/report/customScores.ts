// The manager's own category scores on a round, stored by the page as a JSON
// array of {label, score, note?} in the order they were added. The core
// stores the text unchanged, so reading skips what does not fit and writing
// keeps only what reads.
import { field, finiteNumber, listOf, textOf } from "../candidateProfile/analysisReading";

export interface CustomScore {
  label: string;
  score: number;
  note?: string;
}

export const CUSTOM_SCORE_REFUSED = "Custom score needs a label and a value from 1–5.";

export function readCustomScores(stored: string | null | undefined): CustomScore[] {
  let value: unknown;
  try {
    value = JSON.parse(stored ?? "");
  } catch {
    return [];
  }
  return listOf(value).flatMap((entry) => {
    const label = textOf(field(entry, "label")).trim();
    const score = finiteNumber(field(entry, "score"));
    if (label === "" || score === null) return [];
    const note = textOf(field(entry, "note"));
    return [note === "" ? { label, score } : { label, score, note }];
  });
}

/**
 * The text to store after adding one score, or null when the label is blank
 * or the value is no number from 1 to 5.
 */
export function withCustomScore(stored: string | null | undefined, label: string, value: string): string | null {
  const trimmed = label.trim();
  const score = value.trim() === "" ? NaN : Number(value);
  if (trimmed === "" || !Number.isFinite(score) || score < 1 || score > 5) return null;
  return JSON.stringify([...readCustomScores(stored), { label: trimmed, score }]);
}

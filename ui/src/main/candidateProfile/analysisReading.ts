// How the profile reads the two analyses the core stores on a candidate: the
// expert analysis in `sme_analysis_json` and the short one derived from it in
// `resume_analysis_json`. Stored text is never trusted to be well formed: a
// text that does not read is no analysis, never an error.
import type { TextKey } from "../../i18n";
import type { ProfileCandidate } from "./profileRecords";

export type JsonRecord = Record<string, unknown>;

function parseStored(stored: string | null | undefined): unknown {
  const text = (stored ?? "").trim();
  try {
    return JSON.parse(text === "" ? "{}" : text);
  } catch {
    return undefined;
  }
}

const isRecord = (value: unknown): value is JsonRecord =>
  value !== null && typeof value === "object" && !Array.isArray(value);

export function field(record: unknown, key: string): unknown {
  return isRecord(record) ? record[key] : undefined;
}

export function textOf(value: unknown): string {
  return typeof value === "string" ? value : "";
}

export function listOf(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

export function textsOf(value: unknown): string[] {
  return listOf(value).filter((item): item is string => typeof item === "string" && item.trim() !== "");
}

/** Numbers that JSON gives as number or numeric text; null for anything else. */
export function finiteNumber(value: unknown): number | null {
  if (typeof value !== "number" && typeof value !== "string") return null;
  if (typeof value === "string" && value.trim() === "") return null;
  const number = Number(value);
  return Number.isFinite(number) ? number : null;
}

/** The short analysis: an object or array, anything else (null, a number, broken text) none. */
export function readShortAnalysis(stored: string | null | undefined): JsonRecord | unknown[] | null {
  const value = parseStored(stored);
  return value !== null && typeof value === "object" ? (value as JsonRecord | unknown[]) : null;
}

/**
 * The expert analysis, when the stored object holds any result: a match
 * percentage (0 counts, as long as the key is there), a truthy fit score, or
 * core activities.
 */
export function readExpertAnalysis(stored: string | null | undefined): JsonRecord | null {
  const value = parseStored(stored);
  if (!isRecord(value)) return null;
  const hasMatch = finiteNumber(value.match_percentage) !== null;
  const hasFit = Boolean(value.overall_fit_score);
  const hasActivities = listOf(field(value.role_dna, "core_activities")).length > 0;
  return hasMatch || hasFit || hasActivities ? value : null;
}

export function analysisError(candidate: ProfileCandidate, short: unknown): string {
  const stored = textOf(candidate.analysis_error);
  return stored !== "" ? stored : textOf(field(short, "error"));
}

export type AnalysisReading =
  | { kind: "pending"; error: string }
  | { kind: "expert"; analysis: JsonRecord }
  | { kind: "short"; analysis: JsonRecord | unknown[] }
  | { kind: "none" };

const isEmptyObject = (value: unknown) => isRecord(value) && Object.keys(value).length === 0;

/** Which body the analysis section shows: pending first, then the expert analysis, then the short one. */
export function readAnalyses(candidate: ProfileCandidate): AnalysisReading {
  const expert = readExpertAnalysis(candidate.sme_analysis_json);
  const short = readShortAnalysis(candidate.resume_analysis_json);
  const error = analysisError(candidate, short);
  if (!expert && (short === null || isEmptyObject(short) || error !== "")) return { kind: "pending", error };
  if (expert) return { kind: "expert", analysis: expert };
  if (short) return { kind: "short", analysis: short };
  return { kind: "none" };
}

/**
 * The pending box's headline: a rate-limit notice only when the error says so,
 * the pending notice (with the error under it) for any other error, and with
 * no error at all, that there is no analysis.
 */
export function pendingTextKey(error: string): TextKey {
  if (error.trim() === "") return "noAnalysisAvailable";
  return /429|rate limit/i.test(error) ? "parseFailed" : "analysisPending";
}

/** A non-zero match percentage wins; else the fit score, read as a ratio up to 1. Whole, 0..100. */
export function matchPercentage(analysis: JsonRecord): number {
  const match = finiteNumber(analysis.match_percentage);
  let percentage: number;
  if (match !== null && match !== 0) {
    percentage = match;
  } else {
    const fit = finiteNumber(analysis.overall_fit_score) ?? 0;
    percentage = fit > 1 ? fit : fit * 100;
  }
  return Math.min(100, Math.max(0, Math.round(percentage)));
}

export const STRONG_MATCH_FROM = 70;

const capitalised = (text: string) =>
  text
    .split(/\s+/)
    .filter((word) => word !== "")
    .map((word) => word.charAt(0).toUpperCase() + word.slice(1))
    .join(" ");

export function fitLabel(analysis: JsonRecord, percentage: number): string {
  const category = capitalised(textOf(analysis.fit_category).replace(/_/g, " ").trim());
  if (category !== "") return category;
  if (percentage >= 80) return "Strong Match";
  if (percentage >= 60) return "Good Match";
  if (percentage >= 40) return "Partial Match";
  return "Weak Match";
}

export function seniorityYears(analysis: JsonRecord): number | null {
  const years = field(analysis.seniority_assessment, "years_experience");
  return typeof years === "number" && Number.isFinite(years) ? years : null;
}

export function experienceLevel(analysis: JsonRecord, short: unknown): string {
  const candidates = [
    field(analysis.seniority_assessment, "calculated_level"),
    analysis.experience_level,
    field(short, "experience_level"),
  ];
  return candidates.map(textOf).find((level) => level !== "") ?? "Unknown";
}

/** Strengths, then confirmed skills, each text once. */
export function shortStrengths(short: unknown): string[] {
  return [...new Set([...textsOf(field(short, "strengths")), ...textsOf(field(short, "confirmed_skills"))])];
}

export const RESUME_EXCERPT_LENGTH = 500;

/** The resume text as shown: whole when expanded or short enough, else its start and "…". */
export function resumeExcerpt(text: string, expanded: boolean): string {
  if (expanded || text.length <= RESUME_EXCERPT_LENGTH) return text;
  return `${text.slice(0, RESUME_EXCERPT_LENGTH)}…`;
}

const EVIDENCE_COLOURS: Record<string, string> = {
  strong: "#166534",
  medium: "#1e40af",
  weak: "#854d0e",
};

export function evidenceColour(strength: string): string {
  const key = strength.toLowerCase();
  return Object.prototype.hasOwnProperty.call(EVIDENCE_COLOURS, key) ? EVIDENCE_COLOURS[key]! : "#7f1d1d";
}

export function proficiencyColour(proficiency: string): string {
  const text = proficiency.toLowerCase();
  if (text.includes("expert")) return "#166534";
  if (text.includes("proficient")) return "#1e40af";
  if (text.includes("familiar")) return "#854d0e";
  return "#3a3a3a";
}

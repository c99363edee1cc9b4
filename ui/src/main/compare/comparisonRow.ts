// The fields of a `get_candidates_for_comparison` row that the comparison view
// reads. Rows come from the core as loose records, so every field may be
// missing; the view and the CSV treat a missing value as empty.
import type { CandidateComparison } from "../records";

export interface RubricScore {
  id?: number;
  question_text?: string;
  category?: string;
  score?: number;
  rationale?: string;
}

export interface ComparisonSession {
  session_id?: number;
  session_number?: number;
  session_type?: string;
  date?: string;
  status?: string;
  scores?: RubricScore[];
}

export interface OverallRubric {
  technical?: number;
  communication?: number;
  culture_fit?: number;
  leadership?: number;
  problem_solving?: number;
  final_score?: number;
}

export interface ComparisonRow {
  candidate_id: number;
  name?: string;
  match_percentage?: number;
  experience_level?: string;
  overall_rubric?: OverallRubric;
  decision?: string;
  decision_rationale?: string;
  status?: string;
  sessions?: ComparisonSession[];
}

export function asComparisonRows(rows: CandidateComparison[]): ComparisonRow[] {
  return rows as unknown as ComparisonRow[];
}

/** The rubric columns in table and file order. */
export const RUBRIC_KEYS = ["technical", "communication", "culture_fit", "leadership", "problem_solving", "final_score"] as const;
export type RubricKey = (typeof RUBRIC_KEYS)[number];

export function rubricValue(row: ComparisonRow, key: RubricKey): number {
  const value = row.overall_rubric?.[key];
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

export function hasAnyScore(rows: ComparisonRow[]): boolean {
  return rows.some((row) => (row.sessions ?? []).some((session) => (session.scores ?? []).length > 0));
}

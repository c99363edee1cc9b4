// What a candidate card of the list derives from its pipeline row, its
// comparison row and the role's candidate record. Pure, so the rules are
// tested on their own.
import { matchPercentage, readExpertAnalysis } from "../../candidateProfile/analysisReading";
import type { Candidate } from "../../records";
import type { ComparisonScores } from "./pipelineRecords";

/** The mean score of the last round that has any score; null without one. */
export function latestInterviewScore(comparison: ComparisonScores | undefined): number | null {
  const sessions = Array.isArray(comparison?.sessions) ? comparison.sessions : [];
  for (let index = sessions.length - 1; index >= 0; index -= 1) {
    const scores = Array.isArray(sessions[index]?.scores) ? sessions[index]!.scores : [];
    if (scores.length > 0) return scores.reduce((sum, entry) => sum + Number(entry.score), 0) / scores.length;
  }
  return null;
}

/** The match a stored resume analysis gives, 0 to 100; 0 when there is none to read. */
export function analysisMatch(analysisJson: unknown): number {
  const analysis = readExpertAnalysis(typeof analysisJson === "string" ? analysisJson : null);
  return analysis ? matchPercentage(analysis) : 0;
}

/** The comparison row's match when it has one, else the role candidate's analysis. */
export function resumeMatch(comparison: ComparisonScores | undefined, candidate: Candidate | undefined): number {
  const compared = comparison?.match_percentage;
  if (typeof compared === "number" && compared !== 0) return compared;
  return analysisMatch(candidate?.sme_analysis_json);
}

/** "Pending" until a round has a score; then the comparison's decision, else the pipeline's. */
export function cardDecision(latestScore: number | null, comparison: ComparisonScores | undefined, pipelineDecision: string): string {
  if (latestScore === null) return "Pending";
  return comparison?.decision || pipelineDecision || "Pending";
}

export const MATCH_HIGHLIGHT_FROM = 70;

/** The outline a decision pill takes. */
export function decisionTone(decision: string): "hire" | "no" | "neutral" {
  if (decision === "Strong Hire" || decision === "Hire") return "hire";
  if (decision === "No" || decision === "Strong No") return "no";
  return "neutral";
}

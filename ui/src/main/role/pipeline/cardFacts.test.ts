import { describe, expect, it } from "vitest";
import type { Candidate } from "../../records";
import { analysisMatch, cardDecision, latestInterviewScore, resumeMatch } from "./cardFacts";
import type { ComparisonScores } from "./pipelineRecords";

const scored = (...rounds: number[][]) => rounds.map((scores) => ({ scores: scores.map((score) => ({ score })) }));
const comparison = (overrides: Partial<ComparisonScores> = {}): ComparisonScores => ({
  candidate_id: 1,
  match_percentage: 0,
  decision: "",
  sessions: [],
  ...overrides,
});

describe("the latest interview score", () => {
  it.each([
    ["no comparison row", undefined, null],
    ["no rounds", comparison(), null],
    ["the last round with scores, skipping a later one without", comparison({ sessions: scored([5, 5], [2, 3, 4], []) }), 3],
  ])("%s", (_what, row, expected) => {
    expect(latestInterviewScore(row)).toBe(expected);
  });
});

describe("the resume match", () => {
  it.each([
    ["missing", undefined, 0],
    ["not JSON", "{oops", 0],
    ["a match percentage", JSON.stringify({ match_percentage: 64, overall_fit_score: 0.1 }), 64],
    ["a zero match falls back to a fraction of fit", JSON.stringify({ match_percentage: 0, overall_fit_score: 0.645 }), 65],
    ["a fit above 1 is already a percentage", JSON.stringify({ overall_fit_score: 72 }), 72],
    ["clamped above", JSON.stringify({ match_percentage: 140 }), 100],
    ["clamped below", JSON.stringify({ match_percentage: -5 }), 0],
    ["a JSON that is no object", "[1]", 0],
  ])("from an analysis %s", (_what, json, expected) => {
    expect(analysisMatch(json)).toBe(expected);
  });

  const candidate = { id: 1, role_id: 7, name: "A", email: null, status: "active", sme_analysis_json: '{"match_percentage":55}' } as Candidate;
  it("takes the comparison row's match unless it is 0", () => {
    expect(resumeMatch(comparison({ match_percentage: 81 }), candidate)).toBe(81);
    expect(resumeMatch(comparison({ match_percentage: 0 }), candidate)).toBe(55);
    expect(resumeMatch(undefined, candidate)).toBe(55);
  });
});

it.each([
  ["no score yet", null, comparison({ decision: "Hire" }), "No", "Pending"],
  ["the comparison's decision first", 4, comparison({ decision: "Hire" }), "No", "Hire"],
  ["else the pipeline's", 4, comparison(), "No", "No"],
  ["else pending", 4, undefined, "", "Pending"],
])("the card decision: %s", (_what, score, row, pipelineDecision, expected) => {
  expect(cardDecision(score, row, pipelineDecision)).toBe(expected);
});

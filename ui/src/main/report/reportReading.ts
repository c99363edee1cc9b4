// How the report view reads a round's stored texts. Stored text is never
// trusted to be well formed: what does not read is empty, never an error.
import { field, finiteNumber, listOf, textOf, textsOf } from "../candidateProfile/analysisReading";
import type { CustomScore } from "./customScores";
import { givenScore, roundQuestions, type QuestionRating, type QuestionRow } from "./roundQuestions";

export type { QuestionRating, QuestionRow } from "./roundQuestions";

export type FinalScores = Record<string, unknown>;

/** `final_scores_json` as an object; anything else is an empty one. */
export function readFinalScores(stored: string | null | undefined): FinalScores {
  try {
    const value: unknown = JSON.parse(stored ?? "");
    return value !== null && typeof value === "object" && !Array.isArray(value) ? (value as FinalScores) : {};
  } catch {
    return {};
  }
}

export function overallScore(scores: FinalScores): number | null {
  return finiteNumber(scores.overall);
}

export interface BreakdownEntry {
  label: string;
  score: number;
  note: string;
  addedByManager: boolean;
}

const RUBRIC: ReadonlyArray<[key: string, label: string]> = [
  ["technical", "Technical Skills"],
  ["communication", "Communication"],
  ["culture_fit", "Culture Fit"],
];

/** The AI's three rubric scores that are present, in their fixed order. */
export function rubricEntries(scores: FinalScores): BreakdownEntry[] {
  return RUBRIC.flatMap(([key, label]) => {
    const score = finiteNumber(field(scores[key], "score"));
    return score === null ? [] : [{ label, score, note: textOf(field(scores[key], "note")), addedByManager: false }];
  });
}

/** The rubric scores, then the manager's own in the order they were added. */
export function breakdownEntries(scores: FinalScores, custom: readonly CustomScore[]): BreakdownEntry[] {
  return [
    ...rubricEntries(scores),
    ...custom.map((entry) => ({ label: entry.label, score: entry.score, note: entry.note ?? "", addedByManager: true })),
  ];
}

export interface SummaryLists {
  strengths: string[];
  weaknesses: string[];
  gaps: string[];
}

export function summaryLists(scores: FinalScores): SummaryLists {
  return {
    strengths: textsOf(scores.key_strengths),
    weaknesses: textsOf(scores.key_weaknesses),
    gaps: textsOf(scores.resume_vs_reality_gaps),
  };
}

/**
 * The interviewer's score of each prepared question, in question order. A 0
 * is what the overlay stores for a question it gave no score, so it reads as
 * none, like anything that is not a number from 1 to 5.
 */
export function questionScores(scores: FinalScores): Array<number | null> {
  return listOf(scores.interviewer_question_scores).map(givenScore);
}

/** `transcript_summary`: one highlight a line, a leading bullet taken off. */
export function readHighlights(summary: string | null | undefined): string[] {
  return (summary ?? "")
    .split(/\r?\n/)
    .map((line) => line.replace(/^\s*•\s*/, "").trim())
    .filter((line) => line !== "");
}

export interface QuestionLogEntry {
  text: string;
  status: string;
  category: string;
  at: string;
}

/** `questions_asked_json`; an entry that is not an object is left out. */
export function readQuestionLog(stored: string | null | undefined): QuestionLogEntry[] {
  let value: unknown;
  try {
    value = JSON.parse(stored ?? "");
  } catch {
    return [];
  }
  return listOf(value)
    .filter((entry) => entry !== null && typeof entry === "object" && !Array.isArray(entry))
    .map((entry) => ({
      text: textOf(field(entry, "text")),
      status: textOf(field(entry, "status")),
      category: textOf(field(entry, "category")),
      at: textOf(field(entry, "at")),
    }));
}

const isAsked = (entry: QuestionLogEntry) => entry.status === "asked" || entry.status === "custom";

/**
 * The rows of "Questions Asked & Scores": every question the round asked or
 * scored. Only a round that holds neither gives each positional score a
 * numbered row of its own; otherwise they are not read, as they name no
 * question: the log's order is not the order of the prepared questions they
 * belong to, and a round's file may hold there, in a prepared question's
 * place, the score of a question asked in the interviewer's own words.
 */
export function questionRows(
  log: readonly QuestionLogEntry[],
  scores: ReadonlyArray<number | null>,
  ratings: readonly QuestionRating[],
): QuestionRow[] {
  const questions = roundQuestions(log.filter(isAsked), ratings);
  if (questions.length > 0) return questions;
  return scores.map((score, index) => ({ label: `Question ${index + 1}`, category: "", score }));
}

/** The texts of the questions the round asked or scored, in that order. */
export function keyQuestionTexts(log: readonly QuestionLogEntry[], ratings: readonly QuestionRating[]): string[] {
  return roundQuestions(log.filter(isAsked), ratings).map((question) => question.label);
}

/** Scores of 3 or less mark the question as a gap. */
export const GAP_SCORE = 3;

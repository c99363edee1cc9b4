// How the report view reads a round's stored texts. Stored text is never
// trusted to be well formed: what does not read is empty, never an error.
import { field, finiteNumber, listOf, textOf, textsOf } from "../candidateProfile/analysisReading";
import type { CustomScore } from "./customScores";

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

/** A score out of five that was given; 0 and anything else read as none. */
function givenScore(value: unknown): number | null {
  const score = finiteNumber(value);
  return score !== null && score > 0 && score <= 5 ? score : null;
}

/**
 * The interviewer's score of each prepared question, in question order. A 0
 * is what the overlay stores for a question it gave no score, so it reads as
 * none, like anything that is not a number from 1 to 5.
 */
export function questionScores(scores: FinalScores): Array<number | null> {
  return listOf(scores.interviewer_question_scores).map(givenScore);
}

/** One of the round's rubric scores, filed under the text of the question it rates. */
export interface QuestionRating {
  question_text: string;
  score: number;
}

// The question log and the rubric scores take their texts from the same
// question, but the log keeps the wording it first met; spacing and letter
// case never make another question.
const questionKey = (text: string) => text.trim().split(/\s+/u).join(" ").toLowerCase();

/** The score of each question text; the ratings come oldest first, so a question rated again keeps its latest. */
function scoresByQuestion(ratings: readonly QuestionRating[]): Map<string, number> {
  const byQuestion = new Map<string, number>();
  for (const rating of ratings) {
    const score = givenScore(rating.score);
    if (score !== null) byQuestion.set(questionKey(rating.question_text), score);
  }
  return byQuestion;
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
    }));
}

const isAsked = (entry: QuestionLogEntry) => entry.status === "asked" || entry.status === "custom";

export interface QuestionRow {
  label: string;
  category: string;
  score: number | null;
}

/**
 * The rows of "Questions Asked & Scores". A logged question shows the rubric
 * score the round filed under its text: the log's order is not the order of
 * the prepared questions the positional scores belong to, so those never go
 * to a logged question. Only when nothing was logged does each positional
 * score get its own row.
 */
export function questionRows(
  log: readonly QuestionLogEntry[],
  scores: ReadonlyArray<number | null>,
  ratings: readonly QuestionRating[],
): QuestionRow[] {
  const asked = log.filter(isAsked);
  if (asked.length > 0) {
    const rated = scoresByQuestion(ratings);
    return asked.map((entry) => ({ label: entry.text, category: entry.category, score: rated.get(questionKey(entry.text)) ?? null }));
  }
  return scores.map((score, index) => ({ label: `Question ${index + 1}`, category: "", score }));
}

export function askedQuestionTexts(log: readonly QuestionLogEntry[]): string[] {
  return log.filter(isAsked).map((entry) => entry.text);
}

/** Scores of 3 or less mark the question as a gap. */
export const GAP_SCORE = 3;

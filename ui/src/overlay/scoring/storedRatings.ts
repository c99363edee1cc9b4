// Ratings the round already holds, put back where the overlay keeps scores.
// The overlay files a rating under the text of the question it was on, so a
// rating of a prepared question's text belongs at that question's position
// (the first, when two share a text). A rating of a taken suggestion or an
// own question names no position: it is kept by its text alone.
import type { InterviewContext } from "../records";
import { preparedQuestionText } from "../suggestions/currentQuestion";

/** One stored rating, as the core lists a round's ratings. */
export interface StoredRating {
  question_text: string;
  score: number;
}

/**
 * `scores` with each position that holds no score yet (0) given its stored
 * rating; the ratings come oldest first, so the newest of one text counts.
 */
export function withStoredRatings(
  scores: readonly number[],
  context: Pick<InterviewContext, "questions" | "interview_language">,
  ratings: readonly StoredRating[],
): number[] {
  const byText = new Map(ratings.map((rating) => [rating.question_text, rating.score]));
  const placed = new Set<string>();
  const next = [...scores];
  context.questions.forEach((question, index) => {
    const text = preparedQuestionText(question, context.interview_language).trim();
    const stored = byText.get(text);
    if (stored === undefined || placed.has(text)) return;
    placed.add(text);
    if ((next[index] ?? 0) === 0) next[index] = stored;
  });
  return next;
}

/** `scores` of asked questions by text, with each stored rating of a text that holds no score yet. */
export function withStoredAskedRatings(
  scores: ReadonlyMap<string, number>,
  ratings: readonly StoredRating[],
): ReadonlyMap<string, number> {
  return new Map([...ratings.map((rating): [string, number] => [rating.question_text.trim(), rating.score]), ...scores]);
}

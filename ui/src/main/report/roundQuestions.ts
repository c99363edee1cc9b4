// The questions a round asked or scored, in that order, each with the score
// the interviewer gave it. Two stored records name them: the questions-asked
// log holds what was asked (a taken suggestion, an own question) and the
// round's ratings hold every question scored, filed under its text. A
// prepared question is never logged, so one that was scored is known by its
// rating alone; it takes its place among the logged questions by the time of
// its score.
import { finiteNumber } from "../candidateProfile/analysisReading";

/** One of the round's rubric scores, as the core lists them: oldest save first. */
export interface QuestionRating {
  question_text: string;
  score: number;
  /** Kept when the question is rated again, so the order of first ratings. */
  id?: number;
  /** The latest save, as SQLite's UTC datetime text. */
  asked_at?: string;
}

/** An asked question of the log. */
export interface LoggedQuestion {
  text: string;
  category: string;
  /** Whole Unix seconds in decimal digits. */
  at: string;
}

export interface QuestionRow {
  label: string;
  category: string;
  score: number | null;
}

/** A score out of five that was given; 0 and anything else read as none. */
export function givenScore(value: unknown): number | null {
  const score = finiteNumber(value);
  return score !== null && score > 0 && score <= 5 ? score : null;
}

// The log and the ratings take their texts from the same question, but the
// log keeps the wording it first met; spacing and letter case never make
// another question.
const questionKey = (text: string) => text.trim().split(/\s+/u).join(" ").toLowerCase();

const loggedSeconds = (at: string): number | null => (/^\d+$/u.test(at.trim()) ? Number(at) : null);

function ratedSeconds(askedAt: string | undefined): number | null {
  const parts = /^(\d{4}-\d{2}-\d{2}) (\d{2}:\d{2}:\d{2})$/u.exec((askedAt ?? "").trim());
  const millis = parts ? Date.parse(`${parts[1]}T${parts[2]}Z`) : Number.NaN;
  return Number.isFinite(millis) ? millis / 1000 : null;
}

interface Placed {
  row: QuestionRow;
  /** When it was asked (a logged question) or scored (one only rated); null when unknown. */
  seconds: number | null;
  /** The id of its first rating, when it has one. */
  ratingId: number | undefined;
}

// Whether a question only rated goes before a logged one. Both times are whole
// seconds; within one second a score that came first by its rating goes
// first, and otherwise the score does: it closes a question before the next
// is asked. A question whose time is unknown keeps the logged one first.
function scoredBefore(rated: Placed, logged: Placed): boolean {
  if (rated.seconds === null || logged.seconds === null) return false;
  if (rated.seconds !== logged.seconds) return rated.seconds < logged.seconds;
  return !(logged.ratingId !== undefined && rated.ratingId !== undefined && logged.ratingId < rated.ratingId);
}

/**
 * Every logged question in the log's order, and every question rated but not
 * logged in the order of its ratings, merged by time. A question rated again
 * shows its latest score; a rating that holds no score from 1 to 5 names none.
 */
export function roundQuestions(logged: readonly LoggedQuestion[], ratings: readonly QuestionRating[]): QuestionRow[] {
  const latest = new Map<string, number>();
  const firstRating = new Map<string, QuestionRating>();
  for (const rating of ratings) {
    const score = givenScore(rating.score);
    const key = questionKey(rating.question_text);
    if (score === null || key === "") continue;
    latest.set(key, score);
    if (!firstRating.has(key)) firstRating.set(key, rating);
  }
  const loggedKeys = new Set(logged.map((entry) => questionKey(entry.text)));
  const asked: Placed[] = logged.map((entry) => {
    const key = questionKey(entry.text);
    return {
      row: { label: entry.text, category: entry.category, score: latest.get(key) ?? null },
      seconds: loggedSeconds(entry.at),
      ratingId: firstRating.get(key)?.id,
    };
  });
  const onlyRated: Placed[] = [...firstRating]
    .filter(([key]) => !loggedKeys.has(key))
    .map(([key, rating]) => ({
      row: { label: rating.question_text.trim(), category: "", score: latest.get(key)! },
      seconds: ratedSeconds(rating.asked_at),
      ratingId: rating.id,
    }));

  const rows: QuestionRow[] = [];
  let next = 0;
  for (const question of asked) {
    while (next < onlyRated.length && scoredBefore(onlyRated[next]!, question)) rows.push(onlyRated[next++]!.row);
    rows.push(question.row);
  }
  for (const question of onlyRated.slice(next)) rows.push(question.row);
  return rows;
}

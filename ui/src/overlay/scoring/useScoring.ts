// Scores for the current question: the 1-5 star form, the list of the last
// score given at each position of the prepared question list (what the end of
// the interview sends), and the last score of each taken suggestion or own
// question by its text. The core files each score under the question text
// sent. A score of a taken suggestion or own question never goes into the
// list: it holds no position there, and the prepared question the card
// returns to keeps its own score.
//
// A round the overlay gets again (a reload, a crash, Resume) has its stored
// ratings put back (storedRatings.ts); a score given meanwhile stays.
//
// The form starts afresh whenever the question it is about changes. The
// saving flag is a ref set before the call, so a double press saves once. A
// failed save keeps the score locally and puts the typed category and
// rationale back into the form, so the interviewer can send them again.
import { useEffect, useRef, useState } from "react";
import { errorText, invoke } from "../../bridge";
import type { OverlayBase } from "../overlayBase";
import type { InterviewContext } from "../records";
import type { RubricCategory } from "../suggestions/questionCategory";
import type { SuggestionFlow } from "../suggestions/useSuggestions";
import type { AddNote } from "./overlayNote";
import { withStoredAskedRatings, withStoredRatings, type StoredRating } from "./storedRatings";

export interface ScoreForm {
  category: RubricCategory;
  rationale: string;
  /** 0 = none chosen. */
  stars: number;
  message: string | null;
}

export interface ScoringState {
  /** One entry per prepared question (longer when a score was given past the end), 0..5. */
  questionScores: number[];
  /** The last score of the question on the card, 0 when none. */
  currentScore: number;
  form: ScoreForm;
  savingScore: boolean;
  setCategory: (category: RubricCategory) => void;
  setRationale: (text: string) => void;
  chooseStars: (stars: number) => void;
  submitScore: () => Promise<void>;
}

type FlowView = Pick<
  SuggestionFlow,
  "questionIndex" | "currentPrepared" | "currentQuestionText" | "overrideSet" | "defaultCategory" | "focusArea" | "topicLine"
>;

type AskedScores = ReadonlyMap<string, number>;

function zeros(context: InterviewContext | null): number[] {
  return (context?.questions ?? []).map(() => 0);
}

function scoreOnCard(flow: FlowView, scores: readonly number[], asked: AskedScores): number {
  return flow.overrideSet ? (asked.get(flow.currentQuestionText.trim()) ?? 0) : (scores[flow.questionIndex] ?? 0);
}

function freshForm(flow: FlowView, stars: number): ScoreForm {
  return { category: flow.defaultCategory, rationale: "", stars, message: null };
}

// The form belongs to one question at one position with one stored score.
function formKeyOf(flow: FlowView, scores: readonly number[], asked: AskedScores): string {
  return JSON.stringify([
    flow.currentPrepared?.category,
    flow.currentPrepared?.focus_area,
    flow.currentQuestionText,
    flow.questionIndex,
    scores,
    scoreOnCard(flow, scores, asked),
  ]);
}

function withScoreAt(scores: readonly number[], index: number, stars: number): number[] {
  const next = [...scores];
  while (next.length <= index) next.push(0);
  next[index] = stars;
  return next;
}

/** The end of the interview sends scores in 0..5 whatever the list holds. */
export function clampScores(scores: readonly number[]): number[] {
  return scores.map((score) => (Number.isFinite(score) ? Math.min(5, Math.max(0, Math.round(score))) : 0));
}

export function useScoring(
  base: Pick<OverlayBase, "context" | "contextArrivals" | "showError">,
  flow: FlowView,
  addNote: AddNote,
): ScoringState {
  const [questionScores, setQuestionScores] = useState<number[]>(() => zeros(base.context));
  const [askedScores, setAskedScores] = useState<AskedScores>(() => new Map());
  const [form, setForm] = useState<ScoreForm>(() => freshForm(flow, 0));
  const [savingScore, setSavingScore] = useState(false);
  const saving = useRef(false);

  // Both the start call's context and an "interview-context" event give a
  // fresh list; a later copy of the same context (its round number filled in)
  // does not.
  const contextKey = `${base.contextArrivals}:${base.context?.session_id ?? ""}`;
  const [scoresContextKey, setScoresContextKey] = useState(contextKey);
  let scores = questionScores;
  let asked = askedScores;
  if (scoresContextKey !== contextKey) {
    scores = zeros(base.context);
    asked = new Map();
    setScoresContextKey(contextKey);
    setQuestionScores(scores);
    setAskedScores(asked);
  }

  const round = base.context;
  useEffect(() => {
    if (!round) return;
    let current = true;
    invoke<StoredRating[] | null>("get_session_rubric_scores", { sessionId: round.session_id }).then(
      (ratings) => {
        if (!current) return;
        setQuestionScores((shown) => withStoredRatings(shown, round, ratings ?? []));
        setAskedScores((shown) => withStoredAskedRatings(shown, ratings ?? []));
      },
      // Without them the list starts at zero, as for a new round.
      () => {},
    );
    return () => {
      current = false;
    };
    // Once per arrival of a round: a later copy of the same context is the same round.
  }, [contextKey]);

  const currentScore = scoreOnCard(flow, scores, asked);
  const formKey = formKeyOf(flow, scores, asked);
  const [formFor, setFormFor] = useState(formKey);
  if (formFor !== formKey) {
    setFormFor(formKey);
    setForm(freshForm(flow, currentScore));
  }

  async function submitScore() {
    const context = base.context;
    const stars = form.stars;
    if (!context || stars < 1 || stars > 5 || saving.current) return;
    saving.current = true;
    const { category, rationale } = form;
    let nextScores = scores;
    let nextAsked = asked;
    if (flow.overrideSet) {
      nextAsked = new Map(asked).set(flow.currentQuestionText.trim(), stars);
      setAskedScores(nextAsked);
    } else {
      nextScores = withScoreAt(scores, flow.questionIndex, stars);
      setQuestionScores(nextScores);
    }
    // The form is reset here rather than by the render that sees the new
    // score, which could come after a quick failure has restored the form.
    setFormFor(formKeyOf(flow, nextScores, nextAsked));
    setForm({ category: flow.defaultCategory, rationale: "", stars, message: null });
    addNote(flow.focusArea !== "" ? flow.focusArea : flow.topicLine, "score", `Score ${stars}/5 on`);
    setSavingScore(true);
    try {
      await invoke("save_rubric_score", {
        sessionId: context.session_id,
        questionText: flow.currentQuestionText,
        category,
        score: stars,
        rationale: rationale.trim() === "" ? null : rationale.trim(),
      });
      setForm((current) => ({
        ...current,
        message: `Saved ${stars}/5 — stay on this question or choose Next suggestion when ready.`,
      }));
    } catch (reason) {
      base.showError(`Score saved locally, but rubric persistence failed: ${errorText(reason)}`);
      setForm((current) => ({ ...current, category, rationale }));
    } finally {
      saving.current = false;
      setSavingScore(false);
    }
  }

  return {
    questionScores: scores,
    currentScore,
    form,
    savingScore,
    setCategory: (category) => setForm((current) => ({ ...current, category })),
    setRationale: (rationale) => setForm((current) => ({ ...current, rationale })),
    chooseStars: (stars) => setForm((current) => ({ ...current, stars, message: null })),
    submitScore,
  };
}

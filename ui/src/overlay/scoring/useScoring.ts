// Scores for the current question: the 1-5 star form and the list of the last
// score given at each position of the prepared question list (what the end of
// the interview sends). The core files each score under the question text
// sent, so a score after a taken suggestion lands at the current position.
//
// A round the overlay gets again (a reload, a crash, Resume) has its stored
// ratings put back in the list (storedRatings.ts); a score given meanwhile
// stays.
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
import { withStoredRatings, type StoredRating } from "./storedRatings";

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
  form: ScoreForm;
  savingScore: boolean;
  setCategory: (category: RubricCategory) => void;
  setRationale: (text: string) => void;
  chooseStars: (stars: number) => void;
  submitScore: () => Promise<void>;
}

type FlowView = Pick<
  SuggestionFlow,
  "questionIndex" | "currentPrepared" | "currentQuestionText" | "defaultCategory" | "focusArea" | "topicLine"
>;

function zeros(context: InterviewContext | null): number[] {
  return (context?.questions ?? []).map(() => 0);
}

function freshForm(flow: FlowView, scores: readonly number[]): ScoreForm {
  return { category: flow.defaultCategory, rationale: "", stars: scores[flow.questionIndex] ?? 0, message: null };
}

// The form belongs to one question at one position with one stored score.
function formKeyOf(flow: FlowView, scores: readonly number[]): string {
  return JSON.stringify([
    flow.currentPrepared?.category,
    flow.currentPrepared?.focus_area,
    flow.currentQuestionText,
    flow.questionIndex,
    scores,
  ]);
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
  const [form, setForm] = useState<ScoreForm>(() => freshForm(flow, zeros(base.context)));
  const [savingScore, setSavingScore] = useState(false);
  const saving = useRef(false);

  // Both the start call's context and an "interview-context" event give a
  // fresh list; a later copy of the same context (its round number filled in)
  // does not.
  const contextKey = `${base.contextArrivals}:${base.context?.session_id ?? ""}`;
  const [scoresContextKey, setScoresContextKey] = useState(contextKey);
  let scores = questionScores;
  if (scoresContextKey !== contextKey) {
    scores = zeros(base.context);
    setScoresContextKey(contextKey);
    setQuestionScores(scores);
  }

  const round = base.context;
  useEffect(() => {
    if (!round) return;
    let current = true;
    invoke<StoredRating[] | null>("get_session_rubric_scores", { sessionId: round.session_id }).then(
      (ratings) => current && setQuestionScores((shown) => withStoredRatings(shown, round, ratings ?? [])),
      // Without them the list starts at zero, as for a new round.
      () => {},
    );
    return () => {
      current = false;
    };
    // Once per arrival of a round: a later copy of the same context is the same round.
  }, [contextKey]);

  const formKey = formKeyOf(flow, scores);
  const [formFor, setFormFor] = useState(formKey);
  if (formFor !== formKey) {
    setFormFor(formKey);
    setForm(freshForm(flow, scores));
  }

  async function submitScore() {
    const context = base.context;
    const stars = form.stars;
    if (!context || stars < 1 || stars > 5 || saving.current) return;
    saving.current = true;
    const { category, rationale } = form;
    const index = flow.questionIndex;
    const nextScores = [...scores];
    while (nextScores.length <= index) nextScores.push(0);
    nextScores[index] = stars;
    setQuestionScores(nextScores);
    // The form is reset here rather than by the render that sees the new
    // list, which could come after a quick failure has restored the form.
    setFormFor(formKeyOf(flow, nextScores));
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
    form,
    savingScore,
    setCategory: (category) => setForm((current) => ({ ...current, category })),
    setRationale: (rationale) => setForm((current) => ({ ...current, rationale })),
    chooseStars: (stars) => setForm((current) => ({ ...current, stars, message: null })),
    submitScore,
  };
}

// Everything the overlay adds over its live-transcript base, wired together:
// notes (which the question flow and the scores write to), the question flow,
// the scores and the end of the interview. The screen composes it as
//
//   const endState = useEndState();
//   const { base } = useOverlayBase(endState.ending);
//   const flow = useOverlayFlow(base, endState);
//
// and hands the parts to QuestionCard, OwnQuestionBox, NotesPanel,
// BreakdownPanel and EndSplash; `controls` is what the action bar, the keys
// and the end screen switch read.
import type { OverlayBase } from "../overlayBase";
import { useNotes, type NotesState } from "../scoring/useNotes";
import { useScoring, type ScoringState } from "../scoring/useScoring";
import { useSuggestions, type SuggestionFlow } from "../suggestions/useSuggestions";
import { useEnding, type Ending, type EndState } from "./useEnding";

/** What the screen frame's action bar, keys and end screen need from the flow. */
export interface OverlayFlowControls {
  suggestLoading: boolean;
  coolingDown: boolean;
  /** Request a suggestion, not forced: the Suggest button and Ctrl/Cmd+S. */
  requestSuggestion: () => void;
  notesCount: number;
  /** Stop is disabled while set. */
  ending: boolean;
  /** The end screen replaces the interview screen while set. */
  endSplash: boolean;
  endInterview: () => void;
}

export interface OverlayFlow {
  notes: NotesState;
  suggestions: SuggestionFlow;
  scoring: ScoringState;
  end: Ending;
  controls: OverlayFlowControls;
}

export function useOverlayFlow(base: OverlayBase, endState: EndState): OverlayFlow {
  const notes = useNotes(base);
  const suggestions = useSuggestions(base, notes.addNote);
  const scoring = useScoring(base, suggestions, notes.addNote);
  const end = useEnding(base, endState, {
    questionIndex: suggestions.questionIndex,
    questionScores: scoring.questionScores,
    clearSuggestion: suggestions.clearSuggestion,
  });
  const controls: OverlayFlowControls = {
    suggestLoading: suggestions.loading,
    coolingDown: suggestions.coolingDown,
    requestSuggestion: () => void suggestions.requestSuggestion(),
    notesCount: notes.notes.length,
    ending: end.ending,
    endSplash: end.endSplash,
    endInterview: () => void end.endInterview(),
  };
  return { notes, suggestions, scoring, end, controls };
}

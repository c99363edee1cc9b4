// Everything the overlay adds over its live-transcript base, wired together:
// notes (which the question flow and the scores write to), the question flow,
// the scores and the end of the interview. The screen composes it as
//
//   const endState = useEndState();
//   const { base } = useOverlayBase(endState.endingRound, endState.begin);
//   const flow = useOverlayFlow(base, endState);
//
// and hands the parts to QuestionCard, OwnQuestionBox, NotesPanel and
// BreakdownPanel; `controls` is what the action bar, the keys and the end
// screen switch read.
import type { OverlayBase } from "../overlayBase";
import type { OverlayFlowControls } from "../OverlayScreen";
import { useNotes, type NotesState } from "../scoring/useNotes";
import { useScoring, type ScoringState } from "../scoring/useScoring";
import { useSuggestions, type SuggestionFlow } from "../suggestions/useSuggestions";
import { useEnding, type Ending, type EndState } from "./useEnding";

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

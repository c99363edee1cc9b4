// The view of the overlay window: the live-transcript base on its screen, with
// the question flow, scores, notes and the end of the interview plugged in.
// Each part resets its own per-interview state when base.contextArrivals
// changes; the screen's keys and buttons reach the flow only through
// `flow.controls`, so every action has exactly one listener.
import type { OverlayBase } from "./overlayBase";
import { useEndState } from "./ending/useEnding";
import { useOverlayFlow, type OverlayFlow } from "./ending/useOverlayFlow";
import { OverlayScreen, type OverlaySlots } from "./OverlayScreen";
import { BreakdownPanel } from "./scoring/BreakdownPanel";
import { NotesPanel } from "./scoring/NotesPanel";
import { OwnQuestionBox } from "./suggestions/OwnQuestionBox";
import { QuestionCard } from "./suggestions/QuestionCard";
import { useOverlayBase } from "./useOverlayBase";

/** The flow's parts in the places the screen keeps for them. */
export function flowSlots(base: OverlayBase, flow: OverlayFlow): OverlaySlots {
  return {
    questionCard: (
      <QuestionCard
        flow={flow.suggestions}
        listening={base.listening}
        contextTargetMinutes={base.context?.target_duration_minutes}
      />
    ),
    ownQuestionBox: <OwnQuestionBox flow={flow.suggestions} />,
    notesPanel: <NotesPanel notes={flow.notes} />,
    breakdownPanel: <BreakdownPanel scoring={flow.scoring} flow={flow.suggestions} hasContext={base.context !== null} />,
  };
}

export function InterviewOverlay() {
  const endState = useEndState();
  const { base, view } = useOverlayBase(endState.endingRound, endState.begin);
  const flow = useOverlayFlow(base, endState);
  return <OverlayScreen base={base} view={view} flow={flow.controls} slots={flowSlots(base, flow)} />;
}

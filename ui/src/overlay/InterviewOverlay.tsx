// The view of the overlay window: the live-transcript base on its screen.
// The suggestion, scoring and ending parts plug their controls and panels in
// here; until they do, their controls do nothing.
import { OverlayScreen, type OverlayFlowControls } from "./OverlayScreen";
import { useOverlayBase } from "./useOverlayBase";

const NO_FLOW: OverlayFlowControls = {
  suggestLoading: false,
  coolingDown: false,
  requestSuggestion: () => {},
  notesCount: 0,
  ending: false,
  endSplash: false,
  endInterview: () => {},
};

export function InterviewOverlay() {
  const { base, view } = useOverlayBase(NO_FLOW.ending);
  return <OverlayScreen base={base} view={view} flow={NO_FLOW} />;
}

// Renders the overlay's flow parts over a stand-in base, in the slots and
// with the action bar and end screen of the overlay's screen, both panels
// open, and the error banner. Tests drive the base through `control` and
// read the composed state through `current()`.
import { act, render } from "@testing-library/react";
import { ActionBar } from "../overlay/ActionBar";
import { EndScreen } from "../overlay/EndScreen";
import { useEndState } from "../overlay/ending/useEnding";
import { useOverlayFlow, type OverlayFlow } from "../overlay/ending/useOverlayFlow";
import { flowSlots } from "../overlay/InterviewOverlay";
import type { OverlayBase } from "../overlay/overlayBase";
import { ConfirmationProvider } from "../shell/confirmation/ConfirmationProvider";
import { installFakeBridge, type BridgeHandlers } from "./fakeBridge";
import { createFakeOverlayBase, type FakeBaseState } from "./fakeOverlayBase";

export function renderOverlayFlow(initial: Partial<FakeBaseState>, handlers: BridgeHandlers = {}) {
  const bridge = installFakeBridge(handlers, "overlay");
  const { useBase, control } = createFakeOverlayBase(initial);
  let latest: OverlayFlow | undefined;
  let latestBase: OverlayBase | undefined;

  function Screen() {
    const endState = useEndState();
    const base = useBase();
    const flow = useOverlayFlow(base, endState);
    latest = flow;
    latestBase = base;
    const { controls } = flow;
    if (controls.endSplash) return <EndScreen errorText={base.error} />;
    const slots = flowSlots(base, flow);
    return (
      <>
        {base.error !== null && <p role="alert">{base.error}</p>}
        {slots.questionCard}
        {slots.ownQuestionBox}
        <ActionBar
          hasContext={base.context !== null}
          listening={base.listening}
          suggestLoading={controls.suggestLoading}
          coolingDown={controls.coolingDown}
          onSuggest={controls.requestSuggestion}
          breakdownOpen
          onToggleBreakdown={() => {}}
          notesOpen
          notesCount={controls.notesCount}
          onToggleNotes={() => {}}
          muted={base.muted}
          onToggleMute={() => {}}
          stopDisabled={controls.ending}
          onStop={controls.endInterview}
        />
        {slots.notesPanel}
        {slots.breakdownPanel}
      </>
    );
  }

  render(
    <ConfirmationProvider>
      <Screen />
    </ConfirmationProvider>,
  );
  return {
    bridge,
    control,
    current: () => latest!,
    base: () => latestBase!,
    /** Changes the base's state the way its events would, inside act. */
    change: (run: () => void) => act(run),
  };
}

// Renders the overlay's flow parts over a stand-in base, the way the overlay
// screen composes them, with a minimal action bar (suggest and Stop) and the
// error banner. Tests drive the base through `control` and read the composed
// state through `current()`.
import { act, render } from "@testing-library/react";
import { useLanguage } from "../i18n";
import { EndSplash } from "../overlay/ending/EndSplash";
import { useEndState } from "../overlay/ending/useEnding";
import { useOverlayFlow, type OverlayFlow } from "../overlay/ending/useOverlayFlow";
import type { OverlayBase } from "../overlay/overlayBase";
import { BreakdownPanel } from "../overlay/scoring/BreakdownPanel";
import { NotesPanel } from "../overlay/scoring/NotesPanel";
import { notesCountSuffix } from "../overlay/scoring/overlayNote";
import { OwnQuestionBox } from "../overlay/suggestions/OwnQuestionBox";
import { QuestionCard } from "../overlay/suggestions/QuestionCard";
import { suggestButtonState } from "../overlay/suggestions/suggestButton";
import { installFakeBridge } from "./fakeBridge";
import { createFakeOverlayBase, type FakeBaseState } from "./fakeOverlayBase";

type Handlers = Parameters<typeof installFakeBridge>[0];

export function renderOverlayFlow(initial: Partial<FakeBaseState>, handlers: Handlers = {}) {
  const bridge = installFakeBridge(handlers, "overlay");
  const { useBase, control } = createFakeOverlayBase(initial);
  let latest: OverlayFlow | undefined;
  let latestBase: OverlayBase | undefined;

  function Screen() {
    const { t } = useLanguage();
    const endState = useEndState();
    const base = useBase();
    const flow = useOverlayFlow(base, endState);
    latest = flow;
    latestBase = base;
    const { controls } = flow;
    const suggest = suggestButtonState(
      {
        hasContext: base.context !== null,
        listening: base.listening,
        loading: controls.suggestLoading,
        coolingDown: controls.coolingDown,
      },
      t,
    );
    if (controls.endSplash) return <EndSplash error={base.error} />;
    return (
      <>
        {base.error !== null && <p role="alert">{base.error}</p>}
        <QuestionCard
          flow={flow.suggestions}
          listening={base.listening}
          contextTargetMinutes={base.context?.target_duration_minutes}
        />
        <OwnQuestionBox flow={flow.suggestions} />
        <div>
          <button type="button" disabled={suggest.disabled} onClick={controls.requestSuggestion}>
            💡 {suggest.text}
          </button>
          <button type="button">📝 {`${t("notes")}${notesCountSuffix(controls.notesCount)}`}</button>
          <button type="button" disabled={controls.ending} onClick={controls.endInterview}>
            ⏹ {t("stop")}
          </button>
        </div>
        <NotesPanel notes={flow.notes} />
        <BreakdownPanel scoring={flow.scoring} flow={flow.suggestions} hasContext={base.context !== null} />
      </>
    );
  }

  render(<Screen />);
  return {
    bridge,
    control,
    current: () => latest!,
    base: () => latestBase!,
    /** Changes the base's state the way its events would, inside act. */
    change: (run: () => void) => act(run),
  };
}

/** Lets every answered call's continuation run; waitFor cannot poll under fake timers. */
export async function settle() {
  for (let turn = 0; turn < 10; turn++) await act(async () => {});
}

/** A reply a test holds back and then answers or fails. */
export function heldReply<T = unknown>() {
  let answer!: (value: T) => void;
  let fail!: (reason: unknown) => void;
  const promise = new Promise<T>((resolve, reject) => {
    answer = resolve;
    fail = reject;
  });
  return { promise, answer, fail };
}

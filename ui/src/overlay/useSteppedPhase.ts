// Moves an element through a few looks by setting its data-phase attribute on
// a timer, for the overlay's sign that it is listening. The windows are
// painted without compositing, and the engine serves a running CSS animation
// at every frame even when its look changes only in steps, which kept a core
// busy for a whole interview; a timer wakes the page only when the look
// changes, and React draws nothing for it. When the system asks for reduced
// motion, nothing moves.
import { useEffect, type RefObject } from "react";

const REDUCED_MOTION_QUERY = "(prefers-reduced-motion: reduce)";

function motionReduced(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia(REDUCED_MOTION_QUERY).matches;
}

/** Phases 0 to phases - 1 in turn, each for cycleMs / phases, while running; no attribute otherwise. */
export function useSteppedPhase(
  ref: RefObject<HTMLElement | null>,
  phases: number,
  cycleMs: number,
  running: boolean,
): void {
  useEffect(() => {
    const element = ref.current;
    if (!element || !running || motionReduced()) return;
    let phase = 0;
    element.dataset.phase = "0";
    const timer = setInterval(() => {
      phase = (phase + 1) % phases;
      element.dataset.phase = String(phase);
    }, cycleMs / phases);
    return () => {
      clearInterval(timer);
      delete element.dataset.phase;
    };
  }, [ref, phases, cycleMs, running]);
}

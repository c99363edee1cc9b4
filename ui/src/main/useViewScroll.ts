// Where the main window's content area stands as the user moves between views.
// Every view scrolls in the same box, so left alone a view would open at the
// offset the previous one was left at, its own heading out of sight. A view the
// user moves on to (a role from the dashboard, a candidate from a role, the
// role just created from the form) opens at its top; a view the user comes
// back up to opens where it was left.
//
// A view that comes back may still be loading, shorter than its offset, or may
// reload and shrink for a moment once shown; so the offset is held: applied
// again each time the view's content changes, until the user scrolls by hand
// or another view opens.
import { useEffect, useLayoutEffect, useRef } from "react";
import type { ShellView } from "./useMainShell";

/** How far each view lies from the dashboard; a move to a smaller depth is a move back. */
const VIEW_DEPTH: Record<ShellView, number> = {
  list: 0,
  form: 1,
  detail: 1,
  "add-candidate": 2,
  report: 2,
  profile: 2,
};

/**
 * What a user does by hand, to scroll or to leave the view: each lets go of a
 * held offset, and notes the offset of the moment.
 */
const USER_INPUT = ["wheel", "keydown", "pointerdown", "touchstart"] as const;

export function useViewScroll(view: ShellView) {
  const boxRef = useRef<HTMLElement>(null);
  // A place is a view at a hash: the same view of another role is another place.
  const place = useRef<string | null>(null);
  const depth = useRef(0);
  const offsets = useRef(new Map<string, number>());
  // The offset held for a view that came back.
  const held = useRef<number | null>(null);

  // After every commit and before the paint, so a new place is never seen at the old offset.
  useLayoutEffect(() => {
    const box = boxRef.current;
    const next = `${view} ${window.location.hash}`;
    if (!box || next === place.current) return;
    const back = place.current !== null && VIEW_DEPTH[view] < depth.current;
    place.current = next;
    depth.current = VIEW_DEPTH[view];
    held.current = back ? (offsets.current.get(next) ?? null) : null;
    box.scrollTop = held.current ?? 0;
  });

  useEffect(() => {
    const box = boxRef.current;
    if (!box) return;
    // Kept as the user scrolls, and as the user acts (a scroll event may still
    // be due when a click leaves the view): by the time the next view is
    // committed the box may already have been cut to that view's height.
    const remember = () => {
      if (held.current === null && place.current !== null) offsets.current.set(place.current, box.scrollTop);
    };
    const userActs = () => {
      held.current = null;
      remember();
    };
    const changing = new MutationObserver(() => {
      if (held.current !== null) box.scrollTop = held.current;
    });
    changing.observe(box, { childList: true, subtree: true, characterData: true });
    box.addEventListener("scroll", remember, { passive: true });
    for (const type of USER_INPUT) document.addEventListener(type, userActs, { capture: true, passive: true });
    return () => {
      changing.disconnect();
      box.removeEventListener("scroll", remember);
      for (const type of USER_INPUT) document.removeEventListener(type, userActs, { capture: true });
    };
  }, []);

  return boxRef;
}

// How many items of a long list to build now. The first screenful is built
// at once; the rest follow in order from the top, one chunk after each paint,
// so a long list is on screen without waiting for all of it, and an item
// already shown never moves as later ones are added below it. The count only
// grows: a list that is replaced in place keeps what it has built.
import { useEffect, useState } from "react";

/** Items built at once: more than a screenful at any window size the app opens with. */
export const FIRST_SCREENFUL = 30;
/** Items added after each paint. */
export const GROWTH_CHUNK = 60;

export function useGrowingCount(total: number): number {
  const [built, setBuilt] = useState(FIRST_SCREENFUL);

  useEffect(() => {
    if (built >= total) return;
    let timer: number | undefined;
    // The frame's callbacks run before its paint; a task queued from one runs after it.
    const frame = requestAnimationFrame(() => {
      timer = window.setTimeout(() => setBuilt((count) => count + GROWTH_CHUNK), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(timer);
    };
  }, [built, total]);

  return Math.min(built, total);
}

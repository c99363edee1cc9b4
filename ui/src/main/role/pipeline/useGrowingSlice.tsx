// The first rows of a long list, growing by a batch whenever the end of what
// is shown comes within a screen of the viewport: a role of a thousand
// candidates builds only the cards a person can reach by scrolling.
import { useCallback, useEffect, useRef, useState } from "react";

/** How far below the viewport the end of a list starts the next batch. */
const AHEAD = "1000px";

export function useGrowingSlice<T>(rows: readonly T[], batch: number) {
  const [limit, setLimit] = useState(batch);
  const grow = useCallback(() => setLimit((shown) => shown + batch), [batch]);
  const shown = rows.length > limit ? rows.slice(0, limit) : rows;
  // Keyed by the limit: a fresh marker is observed afresh, so a batch that
  // still leaves the end in reach asks for the next one.
  const more = rows.length > limit ? <GrowMarker key={limit} onNear={grow} /> : null;
  return { shown, more };
}

function GrowMarker({ onNear }: { onNear: () => void }) {
  const marker = useRef<HTMLLIElement>(null);
  useEffect(() => {
    const element = marker.current;
    if (!element) return;
    // Without an observer (a test's document), everything is shown.
    if (typeof IntersectionObserver === "undefined") {
      onNear();
      return;
    }
    // The margin only reaches past the viewport when the observer watches the
    // main window's own scroller, which would otherwise clip the marker.
    const observer = new IntersectionObserver((entries) => entries.some((entry) => entry.isIntersecting) && onNear(), {
      root: element.closest(".quorel-content"),
      rootMargin: `0px 0px ${AHEAD} 0px`,
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [onNear]);
  return <li ref={marker} className="quorel-grow-marker" aria-hidden="true" />;
}

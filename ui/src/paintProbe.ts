// How long a reply takes to reach the screen: from the moment the last of a
// view's replies arrives in the bridge to the first paint after the React
// commit that applied it. Only a benchmark watches this: it installs
// window.__QUOREL_PAINT_PROBE__ before the page's scripts run, and without
// that sink every function here returns after one property lookup.
import { useLayoutEffect } from "react";

export interface PaintSample {
  /** The name the view's hook was given, such as "dashboard" or "role". */
  view: string;
  /** From the last reply's arrival to the commit that applied it. */
  replyToCommitMs: number;
  /** From the last reply's arrival to the end of the first frame painted after that commit. */
  replyToPaintMs: number;
}

export interface PaintProbeSink {
  sample(sample: PaintSample): void;
}

declare global {
  interface Window {
    __QUOREL_PAINT_PROBE__?: PaintProbeSink;
  }
}

function sink(): PaintProbeSink | undefined {
  return typeof window === "undefined" ? undefined : window.__QUOREL_PAINT_PROBE__;
}

// When each command's latest reply arrived, until a commit claims it.
const arrivals = new Map<string, number>();

/** Called by the bridge when a command's reply (a value or a refusal) arrives. */
export function noteReply(cmd: string): void {
  if (sink()) arrivals.set(cmd, performance.now());
}

/**
 * Reports a sample after each commit that changes `applied` once every one
 * of `replies` has arrived since the last sample; the time runs from the
 * last of them. A commit that resets `applied` without new replies (leaving
 * the view) reports nothing.
 */
export function usePaintProbe(view: string, applied: unknown, replies: readonly string[]): void {
  // A layout effect runs inside the commit, before the browser may paint it;
  // a passive effect may run only after that paint and would wait a frame more.
  useLayoutEffect(() => {
    const probe = sink();
    if (!probe) return;
    const times = replies.map((cmd) => arrivals.get(cmd));
    if (times.some((time) => time === undefined)) return;
    for (const cmd of replies) arrivals.delete(cmd);
    const replyAt = Math.max(...(times as number[]));
    const committedAt = performance.now();
    // Animation frame callbacks run at the start of the next rendering update;
    // a task queued from one runs once that update's layout and paint are done.
    requestAnimationFrame(() =>
      setTimeout(() => {
        probe.sample({ view, replyToCommitMs: committedAt - replyAt, replyToPaintMs: performance.now() - replyAt });
      }, 0),
    );
    // `replies` is a constant list at every call site, so only `applied` decides.
  }, [applied]);
}
